#pragma once
// The hidden host dialogs of the settings-only run and the mail runs: each hosts one
// modeless window, hides itself right after it was created, and ends its modal run
// when the hosted window reports that it closed.
#include <memory>

#include "platform/Dialog.h"

class CControlPanel;
class CMailRecvDlg;
class CNewMailDlg;

class CControlPanelHostDlg : public CDialog {
 public:
  CControlPanelHostDlg();
  ~CControlPanelHostDlg() override;

 protected:
  void BuildDialog() override;
  BOOL OnInitDialog() override;
  LRESULT OnHide(WPARAM, LPARAM);
  LRESULT OnControlPanelClosed(WPARAM, LPARAM);

 private:
  std::unique_ptr<CControlPanel> m_panel;
};

class CMailHostDlg : public CDialog {
 public:
  // mode 0 hosts the receive dialog, 1 the new-mail list.
  CMailHostDlg(int autoFlag, int mode, CWnd* parent = nullptr);
  ~CMailHostDlg() override;

 protected:
  void BuildDialog() override;
  BOOL OnInitDialog() override;
  LRESULT OnHide(WPARAM, LPARAM);
  LRESULT OnMailRecvClosed(WPARAM, LPARAM);
  LRESULT OnNewMailListClosed(WPARAM, LPARAM);

 private:
  int m_auto;
  int m_mode;
  std::unique_ptr<CMailRecvDlg> m_recv;
  std::unique_ptr<CNewMailDlg> m_newMail;
};

// The layout both hosts share: caption "ダミーのダイアログ", 63 x 41 dialog units, a
// tool window, no controls.
void BuildHostTemplate(CDialog* dlg);
