// The tray manager's hidden dialog on real widgets: its icon and menu, the starts
// of the main program from the menu, the settings command beside a running
// calendar, and the schedule ticking with an injected clock.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <sys/stat.h>

#include <regex>

#include <ctime>

#include "core/ProfileNames.h"
#include "platform/Cp932.h"
#include "platform/MessageBox.h"
#include "platform/Timing.h"
#include "platform/WindowFind.h"
#include "shared/UserMessages.h"
#include "tests/support/TestEnv.h"
#include "tests/tray/TrayTestSupport.h"
#include "shared/LinkStatic.h"
#include "tray/AboutDlg.h"
#include "tray/MenuResource.h"
#include "tray/NotifyArea.h"
#include "tray/OldMailDlg.h"
#include "tray/OldMailListCtrl.h"
#include "tray/TraymateDlg.h"

namespace {

using traytest::WaitUntil;

// A notification area for the runs that have none (offscreen, Xvfb): it shows the
// icon to nobody and lets the test click it.
struct StandInArea : CNotifyArea {
  // The dialog gets its area from a factory and keeps it to itself, so tests reach the newest one
  // through this pointer. The count shows whether areas were destroyed, which the pointer alone
  // could not.
  static inline StandInArea* last = nullptr;
  static inline int live = 0;
  StandInArea() {
    last = this;
    ++live;
  }
  ~StandInArea() override {
    --live;
    // A newer area may have taken over the pointer already; the death of an older one must not
    // clear it.
    if (last == this) last = nullptr;
  }
  // Keeps what the dialog hands over, so that a test can compare the tip and call onMouse as a
  // click on the icon would.
  bool ShowIcon(const QIcon& i, const QString& t, QMenu* m, MouseHandler h) override {
    menu = m;
    icon = i;
    tip = t;
    onMouse = std::move(h);
    shown = true;
    return true;
  }
  void HideIcon() override { shown = false; }
  bool IsIconShown() const override { return shown; }
  QIcon icon;
  QString tip;
  QMenu* menu = nullptr;
  MouseHandler onMouse;
  bool shown = false;
};

// Local time of a winter day.
std::time_t At(int hour, int minute, int second) { return lumitest::LocalTime(2026, 1, 15, hour, minute, second); }

// Runs the dialog with its message boxes, clock, program folder and, where a test asks for it,
// notification area replaced. Tests change `now` and `answer` at will, since the hooks read them
// anew at each call.
class TrayDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // The box is recorded before it is answered, so an answer function already finds the current
    // call in `boxes`. Without an answer function the default for the box type is returned.
    SetMessageBoxHook([this](const MessageBoxCall& c) {
      boxes.push_back(c);
      return answer ? answer(c) : DefaultMessageBoxAnswer(c.type);
    });
    SetCurrentTimeSourceForTesting([this] { return now; });
  }
  // The dialog goes first, while the hooks it may still call are in place. The hooks must then be
  // removed because they capture this fixture, which is about to be destroyed.
  void TearDown() override {
    dlg.reset();
    SetMessageBoxHook(nullptr);
    SetCurrentTimeSourceForTesting(nullptr);
    SetNotifyAreaFactoryForTesting(nullptr);
    CTraymateDlg::SetMenuTrackerForTesting(nullptr);
    CTraymateDlg::SetScheduleTickForTesting(0);
  }
  void Open() {
    dlg = std::make_unique<CTraymateDlg>();
    ASSERT_TRUE(dlg->Create());
  }
  // The clock is set before the timer message is sent, and sending returns after the tick was
  // handled. A test thus steps through minutes without waiting for the real timer.
  void Tick(std::time_t t) {
    now = t;
    dlg->SendMessage(WM_TIMER, CTraymateDlg::kScheduleTimer, 0);
  }
  // Writes to the stored settings only; a dialog that is already open takes them up on
  // UM_SCHEDULE_CHANGED. Times are hour * 100 + minute, so 1001 is 10:01, and there must be no
  // more of them than s.times has places.
  void SetSchedule(int mode, int interval, std::vector<int> times = {}) {
    EmailScheduleSettings s;
    s.accessMode = mode;
    s.intervalMinutes = interval;
    for (std::size_t i = 0; i < times.size(); ++i) s.times[i] = times[i];
    CProfileNames().SetEmailSchedule(s);
  }

  // Declared before the dialog, so the program folder is in place before a dialog exists and
  // outlasts it.
  traytest::StandInFolder folder;
  std::unique_ptr<CTraymateDlg> dlg;
  std::vector<MessageBoxCall> boxes;
  std::function<int(const MessageBoxCall&)> answer;
  std::time_t now = At(10, 0, 0);
};

TEST_F(TrayDialog, IsFoundByItsCaptionAndNeverSeen) {
  Open();
  EXPECT_EQ(dlg->GetWindowText(), "Lumivera2001 Manager");
  EXPECT_EQ(FindWindow("#32770", "Lumivera2001 Manager"), dlg->GetSafeHwnd());
  EXPECT_TRUE(WaitUntil([&] { return !dlg->isVisible(); }));
  EXPECT_EQ(dlg->pos().x(), -1000);
  EXPECT_FALSE(dlg->VersionCheck().IsDone());
}

TEST_F(TrayDialog, WithoutANotificationAreaItRunsAndSaysSoOnce) {
  testing::internal::CaptureStderr();
  Open();
  dlg.reset();
  // Both openings fall within the capture, so a single hit in the text shows that the second
  // dialog does not repeat the message.
  Open();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(dlg->IsIconShown());
  const std::string said = "no notification area";
  ASSERT_NE(err.find(said), std::string::npos) << err;
  EXPECT_EQ(err.find(said, err.find(said) + 1), std::string::npos) << err;

  // The schedule runs all the same.
  SetSchedule(2, 1);
  // The dialog was opened before the schedule was stored, so it must be told to reload. In mode 2
  // with an interval of 1 the very next tick then starts a check.
  dlg->SendMessage(UM_SCHEDULE_CHANGED, 0, 0);
  Tick(At(10, 0, 20));
  EXPECT_EQ(folder.WaitForStarts(1), (std::vector<std::string>{"1:/mail_auto"}));
}

TEST_F(TrayDialog, IconClicksShowTheMenuOrStartTheCalendarAndExitRemovesTheIcon) {
  SetNotifyAreaFactoryForTesting([] { return std::make_unique<StandInArea>(); });
  std::vector<QString> seen;
  int choose = CTraymateDlg::ID_NEW_MAIL;
  // Takes the place of the popup menu: it notes the entries and returns the chosen command at
  // once, 0 meaning none. `choose` is captured by reference, so each click below can get another
  // choice.
  CTraymateDlg::SetMenuTrackerForTesting([&](QMenu& menu) {
    seen.clear();
    for (QAction* a : menu.actions()) seen.push_back(a->isSeparator() ? "-" : a->text());
    return choose;
  });
  // Open() is not used here because DoModal creates the window itself.
  dlg = std::make_unique<CTraymateDlg>();
  // DoModal blocks until the dialog ends, so the clicks are queued beforehand and run inside its
  // event loop. The exit command at the end is what lets DoModal return.
  QTimer::singleShot(0, [&] {
    StandInArea* area = StandInArea::last;
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(dlg->IsIconShown());
    EXPECT_EQ(area->tip, "Lumivera Manager");
    EXPECT_FALSE(area->icon.pixmap(16, 16).isNull());

    area->onMouse(WM_RBUTTONDOWN);
    EXPECT_TRUE(WaitUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, (std::vector<QString>{"Lumivera2001 起動", "-", "動作設定", "電子メール", "-", "バージョン情報",
                                          "終了"}));
    // Each start is a process of its own appending to one log. Waiting for the first before
    // causing the next keeps the order of the lines fixed.
    folder.WaitForStarts(1);
    area->onMouse(WM_LBUTTONDBLCLK);
    folder.WaitForStarts(2);
    // Emptied so that the wait below notices a new opening of the menu and not the earlier one.
    seen.clear();
    choose = 0;  // the menu closed without a choice
    area->onMouse(WM_LBUTTONDOWN);
    EXPECT_TRUE(WaitUntil([&] { return !seen.empty(); }));
    area->onMouse(WM_MBUTTONDOWN);  // ignored
    // The right click gave "1:/newmail" and the double click "0:". A third start is given half a
    // second to appear, which shows that neither the menu closed without a choice nor the middle
    // button starts anything.
    EXPECT_EQ(folder.WaitForStarts(3, 500), (std::vector<std::string>{"1:/newmail", "0:"}));

    choose = CTraymateDlg::ID_EXIT;
    area->onMouse(WM_RBUTTONDOWN);
  });
  EXPECT_EQ(dlg->DoModal(), IDOK);
  EXPECT_EQ(StandInArea::live, 0);  // the icon is gone with the window
  EXPECT_EQ(FindWindow("#32770", "Lumivera2001 Manager"), nullptr);
}

TEST_F(TrayDialog, HostsThatShowTheMenuThemselvesGetTheIconMenuAndItsCommandsRun) {
  SetNotifyAreaFactoryForTesting([] { return std::make_unique<StandInArea>(); });
  Open();
  StandInArea* area = StandInArea::last;
  ASSERT_NE(area, nullptr);
  ASSERT_NE(area->menu, nullptr);
  std::vector<QString> texts;
  QAction* newMail = nullptr;
  for (QAction* a : area->menu->actions()) {
    texts.push_back(a->isSeparator() ? "-" : a->text());
    // The mail commands sit one level down in a submenu, so the item is looked for there, by the
    // command number in its data and not by its text.
    if (QMenu* sub = a->menu())
      for (QAction* s : sub->actions())
        if (s->data().toInt() == CTraymateDlg::ID_NEW_MAIL) newMail = s;
  }
  EXPECT_EQ(texts,
            (std::vector<QString>{"Lumivera2001 起動", "-", "動作設定", "電子メール", "-", "バージョン情報", "終了"}));
  ASSERT_NE(newMail, nullptr);
  newMail->trigger();  // the host tells the item that this command was chosen
  EXPECT_EQ(folder.WaitForStarts(1), (std::vector<std::string>{"1:/newmail"}));
  // The menu goes with the icon.
  QPointer<QMenu> menu = area->menu;
  // A QPointer turns null when its object is deleted, so the check needs neither the area nor the
  // raw menu pointer after the window is gone.
  dlg->DestroyWindow();
  EXPECT_TRUE(menu.isNull());
}

TEST_F(TrayDialog, TheMenuResourceHoldsEveryCommand) {
  std::vector<MenuItem> menus = LoadMenuResource(CTraymateDlg::kMenuId);
  ASSERT_FALSE(menus.empty());
  ASSERT_EQ(menus[0].kind, MenuItem::Popup);
  std::vector<std::pair<int, QString>> commands;
  // A std::function, so that the lambda can call itself. Popups add their children in place and no
  // entry of their own, and separators are passed over, which is why 1003 to 1005 follow 1002
  // directly.
  std::function<void(const std::vector<MenuItem>&)> walk = [&](const std::vector<MenuItem>& items) {
    for (const MenuItem& i : items) {
      if (i.kind == MenuItem::Command) commands.push_back({i.id, i.text});
      if (i.kind == MenuItem::Popup) walk(i.items);
    }
  };
  walk(menus[0].items);
  EXPECT_EQ(commands, (std::vector<std::pair<int, QString>>{{1001, "Lumivera2001 起動"},
                                                            {1002, "動作設定"},
                                                            {1003, "メール受信"},
                                                            {1004, "新着メール表示"},
                                                            {1005, "既着メール表示"},
                                                            {1010, "バージョン情報"},
                                                            {1, "終了"}}));
}

TEST_F(TrayDialog, MenuCommandsStartTheMainProgramInEachRunMode) {
  Open();
  const int commands[] = {CTraymateDlg::ID_START_CALENDAR, CTraymateDlg::ID_SETTINGS, CTraymateDlg::ID_MAIL_CHECK,
                          CTraymateDlg::ID_NEW_MAIL};
  std::size_t n = 0;
  for (int id : commands) {
    SendCommand(dlg.get(), id);
    // Waits for each start before sending the next command; otherwise two scripts could write
    // their lines in either order.
    folder.WaitForStarts(++n);
  }
  EXPECT_EQ(folder.Starts(), (std::vector<std::string>{"0:", "1:/c", "1:/mail", "1:/newmail"}));
  // With no calendar window present, the settings command starts the main program with /c and
  // shows no box, unlike in the next test.
  EXPECT_TRUE(boxes.empty());
}

TEST_F(TrayDialog, SettingsBesideARunningCalendarExplainsInsteadOfStarting) {
  traytest::CalendarPeer calendar("100");
  ASSERT_NE(calendar.Window(), nullptr);
  Open();
  // Yes ends the matter after the first box, while No brings up a second one. The recorded boxes
  // are cleared for each reply, so the counts are 1 and 2.
  for (int reply : {IDYES, IDNO}) {
    boxes.clear();
    answer = [reply](const MessageBoxCall&) { return reply; };
    SendCommand(dlg.get(), CTraymateDlg::ID_SETTINGS);
    ASSERT_EQ(boxes.size(), reply == IDYES ? 1u : 2u);
    EXPECT_EQ(cp932::ToUtf8(boxes[0].text),
              "Lumivera2001本体が立ち上がっている場合は\n本体側の動作設定ボタンを押してください。");
    EXPECT_EQ(boxes[0].type, MB_YESNO | MB_ICONEXCLAMATION);
    if (reply == IDNO) {
      EXPECT_EQ(cp932::ToUtf8(boxes[1].text), "別プロセスで同期とらないといけないから、面倒なんだもん。");
      EXPECT_EQ(boxes[1].type & MB_ICONMASK, MB_ICONSTOP);
    }
  }
  // Checked after both replies: neither may have started the main program.
  EXPECT_TRUE(folder.WaitForStarts(1, 500).empty());
}

TEST_F(TrayDialog, ScheduleTicksWithTheClockAndReloadsOnTheChangeMessage) {
  SetSchedule(1, 60, {1001, 1003});
  now = At(10, 0, 5);
  Open();
  // 10:00 is not among the times, so this tick starts nothing. 10:01:05 matches 1001 and starts
  // the first check, and 10:01:25 falls in a minute already served.
  Tick(At(10, 0, 25));
  Tick(At(10, 1, 5));
  Tick(At(10, 1, 25));  // the same minute again
  folder.WaitForStarts(1);
  // The settings page changes the schedule: every minute from now on.
  SetSchedule(2, 1);
  dlg->PostMessage(UM_SCHEDULE_CHANGED, 0, 0);
  // The message was posted, not sent, so it is handled only once events run. Ticking earlier would
  // still use the old times.
  ASSERT_TRUE(WaitUntil([&] { return dlg->Schedule().GetSettings().accessMode == 2; }));
  // After the reload this tick starts a check although 10:01 had one before, and 10:02:05 starts
  // the next, which makes three in all.
  Tick(At(10, 1, 45));
  Tick(At(10, 2, 5));
  EXPECT_EQ(folder.WaitForStarts(3).size(), 3u);
  // Off: nothing more, and no calendar was ever asked for its version.
  SetSchedule(0, 1);
  dlg->SendMessage(UM_SCHEDULE_CHANGED, 0, 0);
  Tick(At(10, 3, 5));
  Tick(At(10, 4, 5));
  // Asks for a fourth start that must not come; the ticks at 10:03 and 10:04 would each have
  // caused one under the former schedule.
  EXPECT_EQ(folder.WaitForStarts(4, 500), (std::vector<std::string>{"1:/mail_auto", "1:/mail_auto", "1:/mail_auto"}));
  EXPECT_FALSE(dlg->VersionCheck().IsDone());
}

TEST_F(TrayDialog, VersionQueryOnceAtTheFirstNewMinuteWithTheCalendar) {
  // Mode 0 starts no mail checks, so the ticks here serve the version query alone.
  SetSchedule(0, 60);
  Open();
  Tick(At(10, 0, 20));
  EXPECT_FALSE(dlg->VersionCheck().IsDone());  // no calendar: tried again later
  traytest::CalendarPeer calendar("100");
  ASSERT_NE(calendar.Window(), nullptr);
  Tick(At(10, 0, 40));  // mode 0 keeps no minute: every tick tries
  EXPECT_TRUE(dlg->VersionCheck().IsDone());
  // The answer "100" counts as the matching version, so the query finishes without a box.
  EXPECT_TRUE(boxes.empty());
}

TEST_F(TrayDialog, ScheduleKeepsRunningWhileTheVersionBoxIsOpen) {
  // A calendar of another version; a check due in this very minute.
  traytest::CalendarPeer calendar("99");
  ASSERT_NE(calendar.Window(), nullptr);
  SetSchedule(1, 60, {1000});
  // From here the real timer drives the test, every 50 ms. The clock stays at 10:00:30, so each
  // tick falls in the minute of the due check.
  CTraymateDlg::SetScheduleTickForTesting(50);
  now = At(10, 0, 30);
  bool tickedDuringBox = false;
  // Runs in place of the box, inside the tick that asked for the version. Handling events here
  // lets further ticks arrive as they would during a real box, and one of them starts the check
  // before the outer tick goes on.
  answer = [&](const MessageBoxCall&) {
    // The timer runs on while the box is open; its tick starts the due check.
    tickedDuringBox = WaitUntil([&] { return folder.Starts().size() == 1; }, 5000);
    return IDOK;
  };
  Open();
  ASSERT_TRUE(WaitUntil([&] { return !boxes.empty(); }, 5000));
  EXPECT_TRUE(tickedDuringBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(cp932::ToUtf8(boxes[0].text),
            "Lumivera ManagerとLumivera 2001 本体のバージョンが異なっています。\n"
            "正しくインストールされていないので、動作は保証できません。\n"
            "Lumivera Managerを終了した後、いったんアンインストールを実行し再セットアップしてください。");
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONSTOP);
  // The interrupted tick does not start the same minute's check a second time, and
  // the query is never repeated.
  WaitUntil([] { return false; }, 300);
  // The wait above has a condition that never holds, so it simply handles events for 300 ms, time
  // for about six more ticks. None of them may add a start or a box.
  EXPECT_EQ(folder.Starts(), (std::vector<std::string>{"1:/mail_auto"}));
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(TrayDialog, SavedMailCommandRunsTheViewerWhileTheScheduleTicksOn) {
  SetSchedule(2, 1);
  CTraymateDlg::SetScheduleTickForTesting(50);
  Open();
  bool viewerShown = false, tickedDuringViewer = false;
  // SendCommand below does not return while the viewer is open, so this is queued first and runs
  // inside the viewer's event loop. Its WM_CLOSE is what lets the command return.
  QTimer::singleShot(0, [&] {
    HWND viewer = FindWindow("#32770", cp932::FromUtf8("Lumivera 既着メール表示"));
    viewerShown = viewer != nullptr;
    // The clock stands still, so the one-minute schedule is due once only and exactly one start is
    // expected, however many ticks pass.
    tickedDuringViewer = WaitUntil([&] { return folder.Starts().size() == 1; }, 5000);
    PostMessage(viewer, WM_CLOSE, 0, 0);
  });
  SendCommand(dlg.get(), CTraymateDlg::ID_OLD_MAIL);
  EXPECT_TRUE(viewerShown);
  EXPECT_TRUE(tickedDuringViewer);
  EXPECT_EQ(folder.Starts().front(), "1:/mail_auto");
  EXPECT_EQ(FindWindow("#32770", cp932::FromUtf8("Lumivera 既着メール表示")), nullptr);
  EXPECT_TRUE(dlg->IsAlive());
}

// A pipe named like a saved mail, which nobody writes to, holds nothing up: the
// viewer lists the saved mail beside it, and the schedule's check still starts.
TEST_F(TrayDialog, APipeAmongTheSavedMailsHoldsUpNeitherTheViewerNorTheSchedule) {
  const std::string mailFolder = traytest::AddProfile("p");
  // Opening a pipe for reading normally blocks until somebody opens it for writing. A viewer that
  // read this entry like a plain file would therefore hang, and the schedule with it.
  ASSERT_EQ(::mkfifo((mailFolder + "/OldMail/a.txt").c_str(), 0600), 0);
  lumitest::WriteFile(mailFolder + "/OldMail/b.txt", cp932::FromUtf8("宛先    : t\r\n送信元  : f\r\n題名    : s\r\n"));
  SetSchedule(2, 1);
  CTraymateDlg::SetScheduleTickForTesting(50);
  Open();
  int rows = -1;
  bool ticked = false;
  QTimer::singleShot(0, [&] {
    HWND viewer = FindWindow("#32770", cp932::FromUtf8("Lumivera 既着メール表示"));
    // The count stays at -1 unless the window found really is the viewer. The expected 1 is b.txt
    // alone, without the pipe.
    if (auto* dlgWnd = dynamic_cast<COldMailDlg*>(FromHandle(viewer))) rows = dlgWnd->List()->GetItemCount();
    ticked = WaitUntil([&] { return folder.Starts().size() == 1; }, 5000);
    PostMessage(viewer, WM_CLOSE, 0, 0);
  });
  SendCommand(dlg.get(), CTraymateDlg::ID_OLD_MAIL);
  EXPECT_EQ(rows, 1);
  EXPECT_TRUE(ticked);
  EXPECT_EQ(folder.Starts().front(), "1:/mail_auto");
  EXPECT_TRUE(dlg->IsAlive());
}

TEST_F(TrayDialog, AboutBoxNamesTheBuildAndItsLinks) {
  CAboutDlg about;
  ASSERT_TRUE(about.Create());
  EXPECT_EQ(cp932::ToUtf8(about.GetWindowText()), "Lumivera Manager のﾊﾞｰｼﾞｮﾝ情報");
  const std::string build = cp932::FromQString(about.GetDlgItemAs<QLabel>(CAboutDlg::IDC_BUILD)->text());
  // The day may be padded with a blank, as in the compiler's __DATE__, so both "Jan  5 2026
  // 09:07:03" and "Jan 15 2026 09:07:03" match.
  EXPECT_TRUE(std::regex_match(build, std::regex("Lumivera Manager :  Build at \\.\\.\\.   "
                                                 "[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}")))
      << build;
  EXPECT_NE(about.GetDlgItemAs<CLinkStatic>(CAboutDlg::IDC_MAIL_LINK), nullptr);
  std::string opened;
  // Catches the address instead of passing it to the desktop, so a click in the test opens no mail
  // program or browser.
  CLinkStatic::SetOpenerForTesting([&](const std::string& a) {
    opened = a;
    return true;
  });
  about.GetDlgItemAs<CLinkStatic>(CAboutDlg::IDC_MAIL_LINK)->OnClicked();
  EXPECT_EQ(opened, CAboutDlg::kMailAddress);
  about.GetDlgItemAs<CLinkStatic>(CAboutDlg::IDC_WEB_LINK)->OnClicked();
  EXPECT_EQ(opened, CAboutDlg::kWebAddress);
  // The opener refers to the local string `opened`, so it must be removed before the test returns.
  CLinkStatic::SetOpenerForTesting(nullptr);
  SendCommand(&about, IDOK);
}

}  // namespace
