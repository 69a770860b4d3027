#pragma once
// A static text that shows its text as it stands. A plain QLabel takes text that
// looks like markup for rich text and loads the pictures and files it names; text
// that comes from mail, files or the user must never do that, so every static text
// that can show such text is one of these.
#include <QLabel>

class CPlainLabel : public QLabel {
 public:
  explicit CPlainLabel(QWidget* parent = nullptr) : CPlainLabel(QString(), parent) {}
  explicit CPlainLabel(const QString& text, QWidget* parent = nullptr) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
  }
};
