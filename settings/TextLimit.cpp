/*
 * Hooks the edit's textChanged signal, so the overflow is removed from inside the signal itself.
 */
#include "settings/TextLimit.h"

#include <QPlainTextEdit>
#include <QTextCursor>

void LimitPlainText(QPlainTextEdit* edit, int maxChars) {
  QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxChars] {
    const QString text = edit->toPlainText();
    // The removals below emit textChanged again; this test ends that recursion.
    if (text.size() <= maxChars) return;
    // Cut what was typed last: the characters just before the cursor.
    QTextCursor cursor = edit->textCursor();
    const int excess = static_cast<int>(text.size()) - maxChars;
    const int end = cursor.position();
    const int start = std::max(0, end - excess);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // Too little stood before the cursor: with limit 10, 15 characters and the cursor at 2, the
    // last 3 go from the end.
    if (edit->toPlainText().size() > maxChars) {
      cursor.movePosition(QTextCursor::End);
      cursor.setPosition(maxChars, QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
    }
    edit->setTextCursor(cursor);
  });
}
