/*
 * Runs a modeless window as if it were modal: a host dialog is moved off the screen, creates the
 * window as its child and hides. The hosted window posts its closing message to the host, whose
 * handler deletes the object and ends the host's modal run with IDOK.
 */
#include "core/HostDialogs.h"

#include "mail/read/NewMailDlg.h"
#include "mail/MailRecvDlg.h"
#include "platform/Cp932.h"
#include "settings/ControlPanel.h"
#include "shared/UserMessages.h"

CHiddenHostDlg::CHiddenHostDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {
  OnMessage(UM_HIDE_HOST, &CHiddenHostDlg::OnHide);
}

void CHiddenHostDlg::BuildDialog() {
  setWindowFlag(Qt::Tool, true);
  SetWindowText(CP932("ダミーのダイアログ"));
  SetDialogSize(63, 41);
}

BOOL CHiddenHostDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // A real window, off the screen and soon hidden, so that the hosted window has a
  // parent.
  move(-1000, 0);
  // Posted rather than called, so the hiding waits until messages are handled.
  PostMessage(UM_HIDE_HOST, 0, 0);
  CreateHosted();
  return TRUE;
}

LRESULT CHiddenHostDlg::OnHide(WPARAM, LPARAM) {
  hide();
  return 0;
}

CControlPanelHostDlg::CControlPanelHostDlg() : CHiddenHostDlg(201) {
  OnMessage(UM_CONTROLPANEL_CLOSED, &CControlPanelHostDlg::OnControlPanelClosed);
}

// Defined here, where CControlPanel is a complete type, as the unique_ptr needs for deleting it;
// the header only declares the class.
CControlPanelHostDlg::~CControlPanelHostDlg() = default;

void CControlPanelHostDlg::CreateHosted() {
  m_panel = std::make_unique<CControlPanel>();
  m_panel->Create(this);
}

LRESULT CControlPanelHostDlg::OnControlPanelClosed(WPARAM, LPARAM) {
  m_panel.reset();
  EndDialog(IDOK);
  return 0;
}

CMailHostDlg::CMailHostDlg(int autoFlag, int mode, CWnd* parent)
    : CHiddenHostDlg(202, parent), m_auto(autoFlag), m_mode(mode) {
  OnMessage(UM_MAILRECV_CLOSED, &CMailHostDlg::OnMailRecvClosed);
  OnMessage(UM_NEWMAILLIST_CLOSED, &CMailHostDlg::OnNewMailListClosed);
}

CMailHostDlg::~CMailHostDlg() = default;

void CMailHostDlg::CreateHosted() {
  // Any mode other than 0 opens the new-mail list, so just one of the two pointers is ever set.
  if (m_mode == 0) {
    m_recv = std::make_unique<CMailRecvDlg>();
    m_recv->SetQuiet(m_auto);
    m_recv->Create(198, this);
  } else {
    m_newMail = std::make_unique<CNewMailDlg>(this);
    m_newMail->SetAutoMode(m_auto);
    m_newMail->Create(199, this);
  }
}

LRESULT CMailHostDlg::OnMailRecvClosed(WPARAM, LPARAM) {
  m_recv.reset();
  EndDialog(IDOK);
  return 0;
}

LRESULT CMailHostDlg::OnNewMailListClosed(WPARAM, LPARAM) {
  m_newMail.reset();
  EndDialog(IDOK);
  return 0;
}
