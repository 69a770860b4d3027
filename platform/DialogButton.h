#pragma once
// A push button of a dialog template: a click sends WM_COMMAND with the button's
// id to the dialog, as the system's button controls do. Taking the focus never
// makes it the default button, so Enter stays the dialog's.
#include <string>

class CDialog;
class QPushButton;
class QRect;

QPushButton* AddCommandButton(CDialog* dialog, int id, const std::string& cp932Text, const QRect& place);
// The same for a dialog that places its buttons itself, once it knows its size.
QPushButton* AddCommandButton(CDialog* dialog, int id, const std::string& cp932Text);
