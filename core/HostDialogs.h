#pragma once
// The hidden host dialogs of the settings-only run and the mail runs: each hosts one
// modeless window, hides itself right after it was created, and ends its modal run
// when the hosted window reports that it closed.
#include <memory>

#include "platform/Dialog.h"

class CControlPanel;
class CMailRecvDlg;
class CNewMailDlg;

// What both hosts share: caption "ダミーのダイアログ", 63 x 41 dialog units, a tool
// window moved off the screen that hides itself (UM_HIDE_HOST) once created.
class CHiddenHostDlg : public CDialog {
 public:
  explicit CHiddenHostDlg(UINT templateId, CWnd* parent = nullptr);

 protected:
  void BuildDialog() override;
  BOOL OnInitDialog() override;
  // Creates the hosted window, with this host as its parent.
  virtual void CreateHosted() = 0;
  LRESULT OnHide(WPARAM, LPARAM);
};

class CControlPanelHostDlg : public CHiddenHostDlg {
 public:
  CControlPanelHostDlg();
  ~CControlPanelHostDlg() override;

 protected:
  void CreateHosted() override;
  LRESULT OnControlPanelClosed(WPARAM, LPARAM);

 private:
  std::unique_ptr<CControlPanel> m_panel;
};

class CMailHostDlg : public CHiddenHostDlg {
 public:
  // mode 0 hosts the receive dialog, 1 the new-mail list.
  CMailHostDlg(int autoFlag, int mode, CWnd* parent = nullptr);
  ~CMailHostDlg() override;

 protected:
  void CreateHosted() override;
  LRESULT OnMailRecvClosed(WPARAM, LPARAM);
  LRESULT OnNewMailListClosed(WPARAM, LPARAM);

 private:
  int m_auto;
  int m_mode;
  std::unique_ptr<CMailRecvDlg> m_recv;
  std::unique_ptr<CNewMailDlg> m_newMail;
};
