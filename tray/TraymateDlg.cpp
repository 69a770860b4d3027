/*
 * Turns icon clicks, menu choices and timer ticks into starts of the main program or into small
 * dialogs. Clicks arrive as UM_TRAY_NOTIFY and post a second message that runs the menu; the
 * chosen id is then sent as a command, the same route the template's buttons take. Each timer tick
 * that falls in a new minute first tries the version check and then steps the schedule. Message
 * boxes and menus run loops of their own, so ticks and messages can arrive in the middle of a
 * handler.
 */
#include "tray/TraymateDlg.h"

#include <QCursor>
#include <QMenu>
#include <QPushButton>

#include "platform/Cp932.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/Timing.h"
#include "shared/UserMessages.h"
#include "tray/AboutDlg.h"
#include "tray/MainProgram.h"
#include "tray/MenuResource.h"
#include "tray/NotifyArea.h"
#include "tray/OldMailDlg.h"
#include "tray/TrayIconImage.h"
#include "tray/TraymateProfileNames.h"

namespace {

constexpr UINT IDS_SETTINGS_IN_CALENDAR = 200;
constexpr UINT IDS_SETTINGS_WHY = 201;
constexpr UINT IDS_CAPTION = 1000;
constexpr UINT IDS_VERSION_MISMATCH = 1001;

CTraymateDlg::MenuTracker& Tracker() {
  static CTraymateDlg::MenuTracker tracker;
  return tracker;
}

UINT g_tickMs = 0;
// A test period of 0 means the normal 20 seconds.
UINT TickMs() { return g_tickMs ? g_tickMs : CTraymateDlg::kScheduleTickMs; }

// The icon's menu: the first popup of menu 129.
std::unique_ptr<QMenu> LoadIconMenu() {
  std::vector<MenuItem> menus = LoadMenuResource(CTraymateDlg::kMenuId);
  // Without a popup in first place there is no menu, and callers get nullptr.
  if (menus.empty() || menus[0].kind != MenuItem::Popup) return nullptr;
  return BuildMenu(menus[0]);
}

// Runs until the menu closes; a menu closed without a choice gives 0, the value for no command.
int TrackAtPointer(QMenu& menu) {
  QAction* chosen = menu.exec(QCursor::pos());
  return chosen ? chosen->data().toInt() : 0;
}

}  // namespace

CTraymateDlg::CTraymateDlg(CWnd* parent) : CDialog(IDD, parent), m_icon(TraymateIcon()) {
  OnMessage(UM_HIDE_WINDOW, &CTraymateDlg::OnHideWindow);
  OnMessage(UM_SHOW_TRAY_MENU, &CTraymateDlg::OnShowTrayMenu);
  OnMessage(UM_TRAY_NOTIFY, &CTraymateDlg::OnTrayNotify);
  OnMessage(UM_SCHEDULE_CHANGED, &CTraymateDlg::OnScheduleChanged);
  OnCommandId(ID_START_CALENDAR, &CTraymateDlg::OnStartCalendar);
  OnCommandId(ID_SETTINGS, &CTraymateDlg::OnSettings);
  OnCommandId(ID_MAIL_CHECK, &CTraymateDlg::OnMailCheck);
  OnCommandId(ID_NEW_MAIL, &CTraymateDlg::OnNewMail);
  OnCommandId(ID_OLD_MAIL, &CTraymateDlg::OnOldMail);
  OnCommandId(ID_ABOUT, &CTraymateDlg::OnAbout);
  OnCommandId(ID_EXIT, &CTraymateDlg::OnExit);
}

// Destroyed while OnDestroy is still this class's, so that the timer and the icon are removed.
CTraymateDlg::~CTraymateDlg() {
  if (IsAlive()) DestroyWindow();
}

HWND CTraymateDlg::FindMainWindow() { return main_program::FindCalendarWindow(); }

void CTraymateDlg::SetMenuTrackerForTesting(MenuTracker tracker) { Tracker() = std::move(tracker); }
void CTraymateDlg::SetScheduleTickForTesting(UINT ms) { g_tickMs = ms; }

void CTraymateDlg::BuildDialog() {
  setWindowFlag(Qt::Tool, true);
  SetDialogSize(319, 200);
  // The template's buttons carry the menu's command ids; the window is never seen.
  struct Button {
    int id;
    const char* text;
    int x, y;
  };
  const Button buttons[] = {
      {1000, "Button1", 7, 7},
      {ID_START_CALENDAR, "起動", 7, 27},
      {ID_SETTINGS, "Lumivera 動作設定", 7, 47},
      {ID_MAIL_CHECK, "メール受信", 7, 67},
      {ID_NEW_MAIL, "新着メール", 7, 87},
      {ID_OLD_MAIL, "既着メール", 7, 107},
      {ID_ABOUT, "About", 7, 127},
      {IDOK, "OK", 262, 7},
  };
  for (const Button& b : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(b.text), this);
    button->setAutoDefault(false);
    button->setGeometry(DluRect(b.x, b.y, 50, 14));
    SetDlgItem(b.id, button);
    // Button 1000 has no command and stays unconnected.
    if (b.id != 1000) {
      // Copied, because the lambda outlives the loop and its array.
      const int id = b.id;
      connect(button, &QPushButton::clicked, this, [this, id] { SendCommand(this, id); });
    }
  }
}

BOOL CTraymateDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  setWindowIcon(m_icon);
  SetWindowText(LoadString(IDS_CAPTION));
  // Off the screen, and hidden as soon as the loop runs: the window is never seen.
  move(-1000, 0);
  PostMessage(UM_HIDE_WINDOW, 0, 0);
  // The result is not needed: without a notification area the dialog runs on, and the icon appears
  // later.
  m_notifyIcon.Add(this, m_icon, "Lumivera Manager", LoadIconMenu());
  LoadSchedule();
  return TRUE;
}

// Runs at the start and again on UM_SCHEDULE_CHANGED, so a changed setting takes effect without a
// restart.
void CTraymateDlg::LoadSchedule() {
  CMailSchedule::Settings s;
  CTraymateProfileNames().GetEmailSchedule(&s.accessMode, &s.intervalMinutes, s.times);
  SetTimer(kScheduleTimer, TickMs());
  m_schedule.Load(s);
}

void CTraymateDlg::OnTimer(UINT_PTR) {
  const int key = CMailSchedule::MinuteKey(GetCurrentTime());
  // At 20 seconds a tick, a minute is seen about three times; only its first tick goes on.
  if (!m_schedule.IsNewMinute(key)) return;
  // Taken before the version box can open. If an inner tick or a reload changes it meanwhile, this
  // tick's key is out of date, and stepping with it could start a second mail check.
  const unsigned generation = m_schedule.Generation();
  // While the version box is open further ticks run; when one of them acted on the
  // schedule (or the schedule was reloaded), this tick's minute is done.
  if (CheckVersion() && m_schedule.Generation() != generation) return;
  if (m_schedule.Step(key)) main_program::Start(main_program::kMailAuto);
}

bool CTraymateDlg::CheckVersion() {
  // A check already made, a missing calendar and a matching answer all let the tick go on to the
  // schedule at once. Ticks during the box get kNotMade here, so no second box opens.
  if (m_versionCheck.TryOnce() != CVersionCheck::kMismatch) return false;
  // A timer does not fire while its own handler waits in a message box: start it
  // anew, so that the schedule keeps running while the box is open.
  SetTimer(kScheduleTimer, TickMs());
  AfxMessageBox(IDS_VERSION_MISMATCH, MB_ICONSTOP);
  return true;
}

void CTraymateDlg::OnDestroy() {
  KillTimer(kScheduleTimer);
  m_notifyIcon.Remove();
  CDialog::OnDestroy();
}

LRESULT CTraymateDlg::OnHideWindow(WPARAM, LPARAM) {
  hide();
  return 0;
}

LRESULT CTraymateDlg::OnTrayNotify(WPARAM, LPARAM lParam) {
  switch (static_cast<UINT>(lParam)) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // Posted rather than called, so that the icon's notification returns before the menu starts
      // its own loop.
      PostMessage(UM_SHOW_TRAY_MENU, 0, 0);
      break;
    case WM_LBUTTONDBLCLK:
      OnStartCalendar();
      break;
    default:
      break;
  }
  return 0;
}

LRESULT CTraymateDlg::OnShowTrayMenu(WPARAM, LPARAM) {
  std::unique_ptr<QMenu> menu = LoadIconMenu();
  if (!menu) return 0;
  activateWindow();
  const int id = Tracker() ? Tracker()(*menu) : TrackAtPointer(*menu);
  // The menu is freed before the command runs, as a command may keep a modal dialog open for long.
  menu.reset();
  // The dialog may have been destroyed while the menu was open.
  if (id != 0 && IsAlive()) SendCommand(this, id);
  return 0;
}

LRESULT CTraymateDlg::OnScheduleChanged(WPARAM, LPARAM) {
  LoadSchedule();
  return 0;
}

void CTraymateDlg::OnStartCalendar() { main_program::Start(main_program::kCalendar); }

// With no calendar window, the main program is started for its settings alone. Otherwise only the
// answer No brings the second message.
void CTraymateDlg::OnSettings() {
  if (!FindMainWindow()) {
    main_program::Start(main_program::kSettingsOnly);
    return;
  }
  // The settings of a running calendar are opened in the calendar itself.
  if (AfxMessageBox(IDS_SETTINGS_IN_CALENDAR, MB_YESNO | MB_ICONEXCLAMATION) == IDNO)
    AfxMessageBox(IDS_SETTINGS_WHY, MB_ICONSTOP);
}

void CTraymateDlg::OnMailCheck() { main_program::Start(main_program::kMail); }

void CTraymateDlg::OnNewMail() { main_program::Start(main_program::kNewMail); }

void CTraymateDlg::OnOldMail() {
  COldMailDlg viewer;
  viewer.DoModal();
}

void CTraymateDlg::OnAbout() {
  CAboutDlg about;
  about.DoModal();
}

// ID_EXIT equals IDOK, so the menu's exit command and the template's OK button both end here.
// Ending the dialog lets DoModal return, after which the application releases its single-copy
// guard.
void CTraymateDlg::OnExit() { EndDialog(IDOK); }
