#include "core/HostDialogs.h"

#include "core/MailPlaceholders.h"
#include "platform/Cp932.h"
#include "settings/ControlPanel.h"
#include "shared/UserMessages.h"

namespace {
// The host is a real window, moved off the screen and then hidden, so that the
// hosted window has a parent.
void PlaceAndHide(CDialog* dlg) {
  dlg->move(-1000, 0);
  dlg->PostMessage(UM_HIDE_HOST, 0, 0);
}
}  // namespace

void BuildHostTemplate(CDialog* dlg) {
  dlg->setWindowFlag(Qt::Tool, true);
  dlg->SetWindowText(CP932("ダミーのダイアログ"));
}

CControlPanelHostDlg::CControlPanelHostDlg() : CDialog(201) {
  OnMessage(UM_HIDE_HOST, &CControlPanelHostDlg::OnHide);
  OnMessage(UM_CONTROLPANEL_CLOSED, &CControlPanelHostDlg::OnControlPanelClosed);
}

CControlPanelHostDlg::~CControlPanelHostDlg() = default;

void CControlPanelHostDlg::BuildDialog() {
  BuildHostTemplate(this);
  SetDialogSize(63, 41);
}

BOOL CControlPanelHostDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  PlaceAndHide(this);
  m_panel = std::make_unique<CControlPanel>();
  m_panel->Create(this);
  return TRUE;
}

LRESULT CControlPanelHostDlg::OnHide(WPARAM, LPARAM) {
  hide();
  return 0;
}

LRESULT CControlPanelHostDlg::OnControlPanelClosed(WPARAM, LPARAM) {
  m_panel.reset();
  EndDialog(IDOK);
  return 0;
}

CMailHostDlg::CMailHostDlg(int autoFlag, int mode, CWnd* parent)
    : CDialog(202, parent), m_auto(autoFlag), m_mode(mode) {
  OnMessage(UM_HIDE_HOST, &CMailHostDlg::OnHide);
  OnMessage(UM_MAILRECV_CLOSED, &CMailHostDlg::OnMailRecvClosed);
  OnMessage(UM_NEWMAILLIST_CLOSED, &CMailHostDlg::OnNewMailListClosed);
}

CMailHostDlg::~CMailHostDlg() = default;

void CMailHostDlg::BuildDialog() {
  BuildHostTemplate(this);
  SetDialogSize(63, 41);
}

BOOL CMailHostDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  PlaceAndHide(this);
  if (m_mode == 0) {
    m_recv = std::make_unique<CMailRecvDlg>();
    m_recv->SetQuiet(m_auto);
    m_recv->Create(198, this);
  } else {
    m_newMail = std::make_unique<CNewMailDlg>();
    m_newMail->SetAutoMode(m_auto);
    m_newMail->Create(199, this);
  }
  return TRUE;
}

LRESULT CMailHostDlg::OnHide(WPARAM, LPARAM) {
  hide();
  return 0;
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
