#pragma once
// The mail windows of the mail runs, until the mail subsystem provides them.
#include "platform/Resources.h"
#include "shared/PlaceholderWindow.h"
#include "shared/UserMessages.h"
// The mail receive dialog (modeless).

class CMailRecvDlg : public CPlaceholderWindow {
 public:
  CMailRecvDlg() : CPlaceholderWindow(198, UM_MAILRECV_CLOSED) {}
  void SetQuiet(int quiet) { m_quiet = quiet; }

 private:
  int m_quiet = 0;
};
// The new-mail list (modeless).

class CNewMailDlg : public CPlaceholderWindow {
 public:
  CNewMailDlg() : CPlaceholderWindow(199, UM_NEWMAILLIST_CLOSED) { SetWindowText(LoadString(500)); }
  void SetAutoMode(int autoMode) { m_auto = autoMode; }

 private:
  int m_auto = 0;
};
