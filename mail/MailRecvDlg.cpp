/*
 * Checks the mail accounts one after another as a chain of posted messages. OnInitDialog queues
 * the account names and starts the first; StartProfile gives a new client its request, and the
 * client's messages come back to the handlers here. OnPop3Finished stores and lists the outcome,
 * then posts UM_NEXT_PROFILE, which starts the next name or the closing timer. A profile whose
 * folder or lists cannot be used posts the finished message itself, so it takes the same path.
 * m_currentProfile tells the handlers whose outcome they hold, and m_lists passes the ids and
 * mails between StartProfile, the client and OnPop3Finished.
 */
#include "mail/MailRecvDlg.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <cstdio>
#include <ctime>

#include "core/ProfileNames.h"
#include "mail/MailMessages.h"
#include "mail/Pop3.h"
#include "mail/ReceptionLog.h"
#include "platform/Cp932.h"
#include "platform/DialogButton.h"
#include "platform/MessageBox.h"
#include "platform/Timing.h"

namespace {

constexpr UINT_PTR kCloseTimer = 1;

// The dialog becomes the label's parent, so Qt deletes the label with it and callers may drop the
// pointer.
QLabel* MakeLabel(CDialog* dlg, const std::string& cp932Text, const QRect& r) {
  auto* label = new QLabel(cp932::ToQString(cp932Text), dlg);
  label->setGeometry(r);
  return label;
}

}  // namespace

CMailRecvDlg::CMailRecvDlg(CWnd* owner) : CDialog(kTemplateId, owner), m_owner(owner) {
  // Made without the visible style: opening decides whether it is shown.
  SetTemplateVisible(false);
  // StartProfile calls the factory for each check. A replacement has to be set before the dialog
  // is initialised, because OnInitDialog already starts the first profile.
  m_factory = [] { return std::make_unique<CPop3>(); };
  OnMessage(UM_NEXT_PROFILE, &CMailRecvDlg::OnNextProfile);
  OnMessage(UM_HOST_RESOLVED, &CMailRecvDlg::OnHostResolved);
  OnMessage(UM_POP3_FINISHED, &CMailRecvDlg::OnPop3Finished);
  OnMessage(UM_POP3_PROGRESS, &CMailRecvDlg::OnPop3Progress);
  OnMessage(UM_POP3_RETRIEVING, &CMailRecvDlg::OnPop3Retrieving);
  OnCommandId(IDC_STOP, &CMailRecvDlg::OnStop);
}

CMailRecvDlg::~CMailRecvDlg() {
  // Done here and not left to the base destructor: by then a virtual call would no longer reach
  // this class's OnDestroy, and the owner would not be told.
  if (IsAlive()) DestroyWindow();
}

BOOL CMailRecvDlg::Create(UINT templateId, CWnd* parent) {
  // An owner given at construction wins over the parent given here.
  if (!m_owner) m_owner = parent ? parent : AfxGetMainWnd();
  return CDialog::Create(templateId, parent);
}

void CMailRecvDlg::BuildDialog() {
  // No system menu: the window closes by itself.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  SetWindowText(CP932("新着メール受信中"));
  SetDialogSize(250, 160);
  MakeLabel(this, CP932("受信中プロファイル"), DluRect(7, 7, 70, 9));
  m_profile = MakeLabel(this, "", DluRect(80, 7, 163, 9));
  SetDlgItem(IDC_PROFILE, m_profile);
  MakeLabel(this, CP932("ステータス"), DluRect(7, 20, 70, 9));
  m_status = MakeLabel(this, "", DluRect(80, 20, 163, 9));
  SetDlgItem(IDC_STATUS, m_status);
  m_progress = new QProgressBar(this);
  m_progress->setGeometry(DluRect(7, 33, 236, 10));
  m_progress->setTextVisible(false);
  m_progress->setRange(0, 100);
  m_progress->setValue(0);
  SetDlgItem(IDC_PROGRESS, m_progress);
  MakeLabel(this, CP932("メッセージ"), DluRect(7, 48, 70, 9));
  m_results = new QListWidget(this);
  m_results->setGeometry(DluRect(7, 58, 236, 75));
  SetDlgItem(IDC_RESULTS, m_results);
  // Kept in a member, unlike the OK button, because OnNextProfile disables it after the last
  // profile.
  m_stop = AddCommandButton(this, IDC_STOP, CP932("中止"), DluRect(136, 139, 50, 14));
  AddCommandButton(this, IDOK, "OK", DluRect(193, 139, 50, 14));
}

BOOL CMailRecvDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const CProfileNames& settings = TheProfileNames();
  SavedWindowRect placement;
  if (settings.LoadWindowRect(&placement, kTemplateId)) SetPlacementPosition(placement.x, placement.y);

  bool show = true;
  // A run that is not quiet is shown whatever the schedule says.
  if (m_quiet) {
    EmailScheduleSettings schedule;
    settings.GetEmailSchedule(&schedule);
    show = schedule.displayDialog != 0;
  }
  if (show) this->show();

  // An account store that cannot be read leaves no profiles.
  m_accounts.SetPaths();
  m_accounts.Load();
  m_queue.RemoveAll();
  for (auto pos = m_accounts.GetHeadPosition(); pos;) m_queue.Add(m_accounts.GetNext(pos).Name());
  ProfileResult first;
  // With no profile there is no check whose end could lead to the closing timer, so the window
  // goes at once; OnDestroy still informs the owner.
  if (!m_queue.GetFirst(&first)) {
    DestroyWindow();
    return TRUE;
  }
  StartProfile(first.name);
  return TRUE;
}

void CMailRecvDlg::StartProfile(const std::string& name) {
  m_profile->setText(cp932::ToQString(name));
  MailProfile profile;
  m_accounts.FindCopy(name, &profile);
  // Set before the early returns below: OnPop3Finished finds the folder and the queue entry by
  // this name, also for a profile that never got a client.
  m_currentProfile = name;
  WriteLog("[" + name + CP932("] ダウンロード開始"));

  // The lists serve one profile after another. LoadList reads nothing into a list that still has
  // entries, so ids left from the last profile would stand in for this one's.
  m_lists.receivedUidls.DeleteAll();
  m_lists.receivedMessageIds.DeleteAll();
  m_lists.retrieved.DeleteAll();
  if (!CAccountList::IsFolderWritable(profile.Folder())) {
    char text[1024];
    std::snprintf(text, sizeof text, CP932("プロファイル %s のメールディレクトリ\n%s が破損しています。").c_str(),
                  name.c_str(), profile.Folder().c_str());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    // Posted, not called, so that several unusable profiles in a row do not nest StartProfile
    // calls. The 0 means no new mails and a total of 0.
    PostMessage(UM_POP3_FINISHED, 0, CPop3::kResultFailed);
    return;
  }
  if (!m_lists.PrepareCheck(profile.Folder())) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  CP932("プロファイル %s の受信済みメールの記録を\n%s から読めません。\n"
                        "このプロファイルのメールは受信しません。")
                      .c_str(),
                  name.c_str(), profile.Folder().c_str());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    PostMessage(UM_POP3_FINISHED, 0, CPop3::kResultFailed);
    return;
  }
  // The old client is destroyed before the factory runs, so two clients never work on m_lists at
  // once.
  m_client.reset();
  m_client = m_factory();
  MailCheckRequest request;
  request.dialog = GetSafeHwnd();
  request.lookupReplyMsg = UM_HOST_RESOLVED;
  request.server = profile.Server();
  request.user = profile.User();
  request.password = profile.Password();
  request.apop = profile.UsesApop();
  request.port = kPop3Port;
  request.tempFolder = profile.Folder();
  m_lists.AttachTo(request);
  m_client->Start(request);
}

LRESULT CMailRecvDlg::OnHostResolved(WPARAM wParam, LPARAM lParam) {
  if (m_client) m_client->OnDnsReply(wParam, lParam);
  return 0;
}

LRESULT CMailRecvDlg::OnPop3Progress(WPARAM wParam, LPARAM) {
  const int code = static_cast<int>(wParam);
  const std::string text = reception_log::ProgressText(code);
  // A code without a text leaves the status line and the log as they are.
  if (!text.empty()) {
    m_status->setText(cp932::ToQString(text));
    WriteLog(text);
  }
  if (code == CPop3::kProgressConnecting) m_progress->setValue(0);
  return 0;
}

LRESULT CMailRecvDlg::OnPop3Retrieving(WPARAM wParam, LPARAM lParam) {
  // The first message sets the scale, later ones move the bar: (0, 12) gives the range 0 to 12,
  // then (3, 12) puts it at 3.
  if (wParam == 0) {
    m_progress->setRange(0, static_cast<int>(lParam));
    m_progress->setValue(0);
  } else {
    m_progress->setValue(static_cast<int>(wParam));
  }
  return 0;
}

LRESULT CMailRecvDlg::OnPop3Finished(WPARAM wParam, LPARAM lParam) {
  const int result = static_cast<int>(lParam);
  const std::time_t now = GetCurrentTime();
  std::tm t{};
  localtime_r(&now, &t);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%02d/%02d %02d:%02d:%02d ", t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                t.tm_sec);
  // tm_mon counts from 0, hence the + 1 above: 7 March, 09:05:02 gives "03/07 09:05:02 " and then
  // the profile name.
  m_resultLine = stamp + m_currentProfile;

  MailProfile profile;
  // The message carries only counts and a result, so the folder is looked up again by name.
  m_accounts.FindCopy(m_currentProfile, &profile);
  if (!m_lists.FinishCheck(profile.Folder(), result)) {
    AfxMessageBox(CP932("メールの保存に失敗しました。メールディレクトリが破損している可能性があります。"),
                  MB_OK | MB_ICONEXCLAMATION);
  }
  // For 3 new mails of 12, wParam is (12 << 32) | 3, and the two helpers take it apart again.
  const std::string text = reception_log::ResultText(result, Pop3NewMails(wParam), Pop3Total(wParam));
  m_resultLine += text;
  m_results->insertItem(0, cp932::ToQString(m_resultLine));
  WriteLog(text);
  m_queue.SetResult(m_currentProfile, result);
  // Cleared only now, since FindCopy and SetResult above use it as their key.
  m_currentProfile.clear();
  // Posting lets this handler return before StartProfile replaces the client.
  PostMessage(UM_NEXT_PROFILE, 0, 0);
  return 0;
}

LRESULT CMailRecvDlg::OnNextProfile(WPARAM, LPARAM) {
  ProfileResult next;
  if (m_queue.GetNext(&next)) {
    StartProfile(next.name);
    return 0;
  }
  // Reached when the queue has no further name: the results stay readable until the timer fires,
  // and there is no check left to stop.
  SetTimer(kCloseTimer, m_closeDelayMs);
  m_stop->setEnabled(false);
  return 0;
}

void CMailRecvDlg::OnTimer(UINT_PTR id) {
  if (id != kCloseTimer) return CDialog::OnTimer(id);
  // A timer repeats until it is killed, and this one is meant to fire once.
  KillTimer(kCloseTimer);
  DestroyWindow();
}

void CMailRecvDlg::OnStop() {
  if (m_client) m_client->Abort();
}

void CMailRecvDlg::OnDestroy() {
  // The client goes first because it holds pointers into m_lists, and members are destroyed in
  // reverse order, the lists before the client.
  m_client.reset();
  if (m_owner) m_owner->PostMessage(UM_MAILRECV_CLOSED, 0, 0);
  // Read while the window still exists, before the base class handles the destruction.
  // OnInitDialog uses only the position of what is saved here.
  if (RECT r; GetPlacement(&r))
    TheProfileNames().SaveWindowRect(SavedWindowRect{r.left, r.top, r.Width(), r.Height()}, kTemplateId);
  CDialog::OnDestroy();
}

void CMailRecvDlg::WriteLog(const std::string& text) { reception_log::Append(text); }
