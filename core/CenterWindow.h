#pragma once
// Centres a top-level window in the work area of its screen, as a template that
// asks to be centred is placed.
class QWidget;

void CenterInWorkArea(QWidget* window);
