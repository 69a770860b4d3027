#pragma once
// The font dialog's size field, made to take what a user types as a size. Its own
// field takes whole numbers only and drops a "." as it is typed, so "10.5" became
// 105 points. Here a fraction may be typed; when the field is left (Enter, OK, the
// next field) it becomes the whole points that are stored, the fraction dropped:
// "10.5" is 10, as a 10.5-point choice from the list is.
#include <QValidator>

class QFontDialog;

class CWholePointSizeValidator : public QValidator {
 public:
  using QValidator::QValidator;
  static constexpr int kMaxPoints = 512;  // as the dialog's own field
  State validate(QString& text, int& pos) const override;
  void fixup(QString& text) const override;
};

// Gives the size field of a (non-native) font dialog this validator.
void UseWholePointSizes(QFontDialog* dialog);
