#pragma once
// A most-characters limit for a multi-line edit (a line edit has its own): text
// typed or pasted beyond the limit is cut back at once.
class QPlainTextEdit;

void LimitPlainText(QPlainTextEdit* edit, int maxChars);
