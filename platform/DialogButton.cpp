/*
 * Creates push buttons whose clicks reach the dialog as commands under their id.
 */
#include "platform/DialogButton.h"

#include <QPushButton>

#include "platform/Cp932.h"
#include "platform/Dialog.h"

QPushButton* AddCommandButton(CDialog* dialog, int id, const std::string& cp932Text) {
  auto* button = new QPushButton(cp932::ToQString(cp932Text), dialog);
  button->setAutoDefault(false);
  // With the dialog as context object, Qt drops the connection when the dialog is destroyed.
  QObject::connect(button, &QPushButton::clicked, dialog, [dialog, id] { SendCommand(dialog, id); });
  dialog->SetDlgItem(id, button);
  return button;
}

QPushButton* AddCommandButton(CDialog* dialog, int id, const std::string& cp932Text, const QRect& place) {
  QPushButton* button = AddCommandButton(dialog, id, cp932Text);
  // Pixels relative to the dialog, as DluRect returns them.
  button->setGeometry(place);
  return button;
}
