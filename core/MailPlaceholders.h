#pragma once
// The new-mail list of the mail runs, until the mail subsystem provides it.
#include "platform/Resources.h"
#include "shared/PlaceholderWindow.h"
#include "shared/UserMessages.h"
// The new-mail list (modeless).

class CNewMailDlg : public CPlaceholderWindow {
 public:
  CNewMailDlg() : CPlaceholderWindow(199, UM_NEWMAILLIST_CLOSED) { SetWindowText(LoadString(500)); }
  void SetAutoMode(int autoMode) { m_auto = autoMode; }

 private:
  int m_auto = 0;
};
