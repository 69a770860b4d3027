/*
 * Accepts a fraction while a font size is being typed and cuts it to whole points when the field
 * is left. validate rates such text Intermediate, which makes the line edit call fixup before it
 * takes the value.
 */
#include "settings/WholePointSizes.h"

#include <QFontDialog>
#include <QIntValidator>
#include <QLineEdit>
#include <QRegularExpression>

QValidator::State CWholePointSizeValidator::validate(QString& text, int&) const {
  static const QRegularExpression whole(QStringLiteral("^[0-9]{0,3}$"));
  static const QRegularExpression fraction(QStringLiteral("^[0-9]{1,3}\\.[0-9]*$"));
  // Tested first, because the dot would make the whole-number pattern reject it.
  if (fraction.match(text).hasMatch()) return Intermediate;  // becomes whole when left
  if (!whole.match(text).hasMatch()) return Invalid;
  const int points = text.toInt();
  // Empty text, 0 and 600 can stay while typing but are not taken as a size.
  return points >= 1 && points <= kMaxPoints ? Acceptable : Intermediate;
}

void CWholePointSizeValidator::fixup(QString& text) const {
  const qsizetype dot = text.indexOf(QLatin1Char('.'));
  if (dot >= 0) text.truncate(dot);
}

void UseWholePointSizes(QFontDialog* dialog) {
  // The size field is the dialog's one edit that checks whole numbers.
  for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
    if (qobject_cast<const QIntValidator*>(edit->validator())) edit->setValidator(new CWholePointSizeValidator(edit));
}
