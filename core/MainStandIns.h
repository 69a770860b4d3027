#pragma once
// The about page and the tip of the day, run modally from the main window's
// commands 3 and 4, until those dialogs are built: a stand-in that ends at once.
class CWnd;

void RunAboutDialog(CWnd* owner);
void RunTipDialog(CWnd* owner);
