// The main calendar window's commands, tool windows, context menu, tips and
// private messages, on the real window with a real database file in a temporary
// program folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <ctime>

#include "caldb/memotools/MemoListDlg.h"
#include "caldb/memotools/MemoPadDlg.h"
#include "core/AnimateWnd.h"
#include "core/Lumivera2001Dlg.h"
#include "core/MainToolBar.h"
#include "core/MainWindowMusic.h"
#include "core/YearMonthDlg.h"
#include "settings/ControlPanel.h"
#include "platform/Cp932.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/Timing.h"
#include "shared/ModulePath.h"
#include "shared/UserMessages.h"
#include "tests/platform/db/SchemaDatabase.h"
#include "tests/support/TestEnv.h"
#include "view3d/DigitLinkList.h"
#include "view3d/GlyphCell.h"
#include "view3d/MonthGlyphs.h"

namespace {

using Kind = CMainToolWindows::Kind;

// Every load and Play fails and IsFinished is TRUE, so the window under these tests makes no sound
// and a wait for a piece to end is over at once.
class SilentMusic : public CMainWindowMusic {
 public:
  BOOL LoadMidiFile(const std::string&, BOOL) override { return FALSE; }
  BOOL LoadMidiResource(UINT, BOOL) override { return FALSE; }
  BOOL Play() override { return FALSE; }
  BOOL IsFinished() override { return TRUE; }
};

// The window with its context menu looked at instead of run.
class Calendar : public CLumivera2001Dlg {
 public:
  // Takes the place of running the menu, which would block the test until a choice was made. The
  // position is kept and each entry becomes one string: "-" for a separator, the command number
  // for a plain entry, and the title with its command numbers for a submenu.
  void TrackContextMenu(QMenu& menu, QPoint at) override {
    menuAt = at;
    for (QAction* a : menu.actions()) {
      if (a->isSeparator()) {
        items.push_back("-");
      } else if (a->menu()) {
        std::string sub = cp932::FromQString(a->text()) + ":";
        // Submenus are read one level deep. With the commands 2 and 1031 inside, the entry becomes
        // the title followed by ": 2 1031".
        for (QAction* s : a->menu()->actions()) sub += " " + std::to_string(s->data().toInt());
        items.push_back(sub);
      } else {
        items.push_back(std::to_string(a->data().toInt()));
      }
    }
  }
  QPoint menuAt;
  // Grows with each menu shown and is never cleared, so a test must compare it before a second
  // menu is tracked.
  std::vector<std::string> items;
};

// Keeps handling events for the whole span even when the queue is empty, so timers that fall due
// within it are served too.
void Pump(int ms = 30) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Pumps until the new-mail list has closed (it saves its placement and columns to
// the settings as it goes), at most a few seconds.
void PumpUntilClosed(CMainToolWindows& tools) {
  QElapsedTimer t;
  t.start();
  // The limit turns a list that never closes into a failed expectation in the caller instead of a
  // hanging run.
  while (tools.IsOpen(CMainToolWindows::Kind::NewMailList) && t.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class MainCommands : public ::testing::Test {
 protected:
  // The hooks, the clock, the music and the program folder with its database must be in place
  // before Create, because the window starts up with them.
  void SetUp() override {
    SetAnimationTimeScale(0);
    SetMessageBoxHook([](const MessageBoxCall&) { return IDOK; });
    // Today is fixed at noon on 15 May 2001, which is why the tests start out from 2001/05.
    SetCurrentTimeSourceForTesting([] { return lumitest::LocalNoon(2001, 5, 15); });
    SetMainWindowMusicForTesting(&music);
    const std::string program = lumitest::MakeTempDir("prog");
    CModulePath::OverrideForTesting(program);
    lumitest::MakeSchemaDatabase(program + "/lumivera.mdb");
    ASSERT_TRUE(w.Create());
    AfxSetMainWnd(&w);
    QCoreApplication::sendPostedEvents();  // the view
    // Stopped only after the posted events have made the view. From here on no tick of the
    // window's own timer can interfere with a test.
    w.KillTimer(CLumivera2001Dlg::kTimerId);
  }
  void TearDown() override {
    // The window goes first, while the music, clock and folder it was made with still stand. The
    // check is needed because a failed Create in SetUp also ends up here.
    if (w.IsAlive()) w.DestroyWindow();
    AfxSetMainWnd(nullptr);
    SetMainWindowMusicForTesting(nullptr);
    SetCurrentTimeSourceForTesting(nullptr);
    SetMessageBoxHook(nullptr);
    CModulePath::OverrideForTesting("");
  }
  // Shown asks the view and Static reads the hidden label. They are compared separately because a
  // jump by message moves the first without the second.
  std::string Shown() { return FormatYearMonth({w.GetView().ShownYear(), w.GetView().ShownMonth()}); }
  std::string Static() { return w.GetDlgItemAs<QLabel>(CLumivera2001Dlg::IDC_YEARMONTH_TEXT)->text().toStdString(); }

  // Declared before the window so that it is destroyed after it.
  SilentMusic music;
  Calendar w;
};

TEST_F(MainCommands, MonthCommandsMoveTheViewAndTheHiddenText) {
  EXPECT_EQ(Shown(), "2001/05");
  EXPECT_EQ(Static(), "2001/05");
  struct {
    int command;
    // The steps build on each other: June 2001, a year on to June 2002, back to May 2002, then a
    // year back to May 2001, where 1012 leaves the month as it is.
    const char* shown;
  } const steps[] = {{1014, "2001/06"}, {1011, "2002/06"}, {1013, "2002/05"}, {1010, "2001/05"}, {1012, "2001/05"}};
  for (const auto& s : steps) {
    SendCommand(&w, s.command);
    EXPECT_EQ(Shown(), s.shown) << s.command;
    EXPECT_EQ(Static(), s.shown) << s.command;
  }
  // At a bound the same month is laid out again.
  w.SendMessage(UM_JUMP_TO_MONTH, 100, 1);
  // The jump has put the view at 0100/01, the earliest month. A month back and a year back would
  // both leave the range, so both keep the month, yet each counts as one more showing.
  const long before = w.GetView().GetObserved().monthsShown;
  SendCommand(&w, 1013);
  SendCommand(&w, 1010);
  EXPECT_EQ(Shown(), "0100/01");
  EXPECT_EQ(Static(), "0100/01");
  EXPECT_EQ(w.GetView().GetObserved().monthsShown, before + 2);
}

TEST_F(MainCommands, JumpsOutsideTheYearsAreIgnoredAndLeaveTheHiddenText) {
  // One year below the lowest, a month above twelve, and zero for both: each must leave the month
  // alone.
  for (auto [y, m] : {std::pair{99, 1}, std::pair{2000, 13}, std::pair{0, 0}}) {
    w.SendMessage(UM_JUMP_TO_MONTH, static_cast<WPARAM>(y), m);
    EXPECT_EQ(Shown(), "2001/05");
  }
  // A valid jump moves the view but not the hidden text, unlike the month commands, which change
  // both.
  w.SendMessage(UM_JUMP_TO_MONTH, 1999, 12);
  EXPECT_EQ(Shown(), "1999/12");
  EXPECT_EQ(Static(), "2001/05");
}

TEST_F(MainCommands, EachToolWindowOpensOnceAndGoesWithItsClosingMessage) {
  CMainToolWindows& tools = w.GetToolWindows();
  SendCommand(&w, 1031);
  ASSERT_TRUE(tools.IsOpen(Kind::MemoList));
  CMemoListDlg* list = tools.MemoList();
  // Year and month are checked as one number: 2001 * 100 + 5 = 200105.
  EXPECT_EQ(list->GetYear() * 100 + list->GetMonth(), 200105);
  // The view moves on to June before the list is asked for again. The same pointer and month 5
  // then show that the open list was neither replaced nor moved along.
  SendCommand(&w, 1014);
  SendCommand(&w, 1031);
  EXPECT_EQ(tools.MemoList(), list) << "the open list stays, with its month";
  EXPECT_EQ(list->GetMonth(), 5);
  QTest::keyClick(list, Qt::Key_Escape);
  Pump();
  EXPECT_FALSE(tools.IsOpen(Kind::MemoList));

  // The year and month dialog starts at the shown month; Cancel changes nothing.
  SendCommand(&w, 1007);
  ASSERT_TRUE(tools.IsOpen(Kind::YearMonth));
  // Month 6 comes from the 1014 sent above; this test never goes back to May.
  EXPECT_EQ(tools.YearMonth()->GetMonth(), 6);
  QTest::keyClick(tools.YearMonth(), Qt::Key_Escape);
  Pump();
  EXPECT_FALSE(tools.IsOpen(Kind::YearMonth));
  EXPECT_EQ(Shown(), "2001/06");

  // The settings sheet: once; its close box closes it and the object goes.
  SendCommand(&w, 1003);
  CControlPanel* sheet = tools.Settings();
  ASSERT_NE(sheet, nullptr);
  SendCommand(&w, 1003);
  EXPECT_EQ(tools.Settings(), sheet);
  sheet->SendMessage(WM_CLOSE);
  Pump();
  EXPECT_FALSE(tools.IsOpen(Kind::Settings));

  // Without new mail the list tells so and closes at once.
  SendCommand(&w, 1115);
  // The list is still open when the command returns and closes only while events are pumped, so
  // this check has to come before the pumping.
  EXPECT_TRUE(tools.IsOpen(Kind::NewMailList));
  PumpUntilClosed(tools);
  EXPECT_FALSE(tools.IsOpen(Kind::NewMailList));
  // The about page and the tip of the day run modally until they are closed.
  for (int command : {3, 4}) {
    std::string ran;
    // SendCommand does not return while the dialog runs modally, so the closer is scheduled
    // beforehand and fires inside the dialog's own loop.
    QTimer::singleShot(50, [&ran] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* dlg = dynamic_cast<CDialog*>(top);
        // Other top-level widgets, the calendar window among them, are passed over; only a dialog
        // in its modal loop may be ended.
        if (!dlg || !dlg->IsModalRunning()) continue;
        ran = std::to_string(dlg->GetTemplateId());
        dlg->EndDialog(IDCANCEL);
      }
    });
    SendCommand(&w, command);
    // The recorded template number proves which dialog ran. An empty string would mean that none
    // was found running.
    EXPECT_EQ(ran, command == 3 ? "129" : "132");
  }
  EXPECT_TRUE(w.IsAlive());
}

TEST_F(MainCommands, TheClosedReceiveDialogOpensTheNewMailListUnlessOneIsOpen) {
  CMainToolWindows& tools = w.GetToolWindows();
  // The message alone opens the list, without command 1115.
  w.SendMessage(UM_MAILRECV_CLOSED, 0, 0);
  EXPECT_TRUE(tools.IsOpen(Kind::NewMailList));
  PumpUntilClosed(tools);
  EXPECT_FALSE(tools.IsOpen(Kind::NewMailList));
  SendCommand(&w, 1115);
  ASSERT_TRUE(tools.IsOpen(Kind::NewMailList));
  w.SendMessage(UM_MAILRECV_CLOSED, 0, 0);  // one is open: nothing more
  PumpUntilClosed(tools);
  EXPECT_FALSE(tools.IsOpen(Kind::NewMailList));
}

TEST_F(MainCommands, EscapeOpensTheMemoSearchAndNeverClosesTheWindow) {
  w.show();
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_TRUE(w.GetToolWindows().IsOpen(Kind::Search));
  // The second key goes to the calendar window again, not to the search window that the first one
  // opened.
  QTest::keyClick(&w, Qt::Key_Escape);
  Pump();
  EXPECT_TRUE(w.IsAlive());
  EXPECT_EQ(w.GetView().GetObserved().endingStarts, 0);
}

TEST_F(MainCommands, APickThatNamesNoDayOpensNoMemoPad) {
  auto callback = w.GetView().GetPickCallback();
  ASSERT_NE(callback, nullptr);
  // A null glyph stands for a pick that hit nothing; the callback has to accept it.
  callback(nullptr, w.GetView().GetPickUserData());
  EXPECT_FALSE(w.GetToolWindows().IsOpen(Kind::MemoPad));
}

TEST_F(MainCommands, TheContextMenuFromTheKeyboardOpensBesideTheCorner) {
  // The event carries the corner (0,0), but for a keyboard request the menu is expected at (5,5)
  // in the window, converted to screen coordinates.
  QContextMenuEvent fromKeys(QContextMenuEvent::Keyboard, QPoint(0, 0), w.mapToGlobal(QPoint(0, 0)));
  QApplication::sendEvent(&w, &fromKeys);
  EXPECT_EQ(w.menuAt, w.mapToGlobal(QPoint(5, 5)));
  EXPECT_EQ(w.items, (std::vector<std::string>{"1003", CP932("カレンダー") + ": 1010 1013 1012 1014 1011 1007",
                                               CP932("検索") + ": 2 1031", CP932("電子メール") + ": 1112 1115", "-",
                                               "4", "3", "-", "1"}));
  // A mouse request keeps its own position. Only the position is compared here, since the items of
  // this menu were added behind the first ones.
  QContextMenuEvent fromMouse(QContextMenuEvent::Mouse, QPoint(40, 30), w.mapToGlobal(QPoint(40, 30)));
  QApplication::sendEvent(&w, &fromMouse);
  EXPECT_EQ(w.menuAt, w.mapToGlobal(QPoint(40, 30)));
}

TEST_F(MainCommands, TipsComeFromTheStringTable) {
  EXPECT_EQ(w.GetToolBar()->TipOf(1013), LoadString(108));
  EXPECT_EQ(w.GetToolBar()->TipOf(1031), CP932("表示画面のメモ情報一覧を作成します。"));
  // A command without a tip gives an empty string, not an error.
  EXPECT_EQ(w.GetToolBar()->TipOf(1112), "");
  EXPECT_EQ(cp932::FromQString(w.GetView().toolTip()), CP932("Lumivera2001 メインウインドウです。"));
}

TEST_F(MainCommands, AnotherProcessAsksTheVersionAndHasAMailRead) {
  QProcess peer;
  // The peer finds the window by this caption, so the argument must match the window's title
  // exactly.
  peer.start(QCoreApplication::applicationDirPath() + "/main_window_peer", {"Lumivera 2001"});
  QElapsedTimer t;
  t.start();
  while (peer.state() != QProcess::NotRunning && t.elapsed() < 20000) Pump(5);
  // The loop above has to pump: the peer's version query is a sent message and holds the peer
  // until this process answers it.
  ASSERT_EQ(peer.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(peer.exitCode(), 0);
  EXPECT_EQ(peer.readAllStandardOutput().trimmed().toStdString(), "100");
  // The mail request was only posted, so it may still be waiting when the peer has already ended.
  Pump();
  EXPECT_EQ(w.GetView().GetObserved().mailReadings, 1);
}

TEST_F(MainCommands, TheMonthsNamedDaysGoToTheView) {
  auto list = std::make_unique<CMarqueeItemList>();
  list->AddTail(std::make_unique<AnivDayItem>());
  // The list's ownership travels with the message. The last argument 1 marks a successful request;
  // the message with 0 and no list below marks a failed one, which the view records as -1 rather
  // than as zero days.
  PostOwnedMessage(w.GetSafeHwnd(), UM_MARQUEE_READY, std::move(list), 1);
  Pump();
  EXPECT_EQ(w.GetView().GetObserved().namedDays, 1);
  w.PostMessage(UM_MARQUEE_READY, 0, 0);
  Pump();
  EXPECT_EQ(w.GetView().GetObserved().namedDays, -1);
}

TEST_F(MainCommands, APickedDayOpensItsMemoPadAndAnotherDayRetargetsIt) {
  CMainToolWindows& tools = w.GetToolWindows();
  auto callback = w.GetView().GetPickCallback();
  ASSERT_NE(callback, nullptr);
  // The glyphs of the month shown (2001/05): a day's glyph, and one that is no day.
  std::vector<GlyphCell*> days, others;
  for (const auto& cell : w.GetView().GetMonthGlyphs().GetPool().GetCells()) {
    // The callback is given a glyph's builder, so cells without one cannot be picked.
    if (!cell->builder) continue;
    (cell->day > 0 ? days : others).push_back(cell.get());
  }
  // Retargeting needs a second day to pick after the first.
  ASSERT_GE(days.size(), 2u);
  ASSERT_FALSE(others.empty());
  callback(others.front()->builder.get(), w.GetView().GetPickUserData());
  EXPECT_FALSE(tools.IsOpen(Kind::MemoPad));

  callback(days.front()->builder.get(), w.GetView().GetPickUserData());
  ASSERT_TRUE(tools.IsOpen(Kind::MemoPad));
  CMemoPadDlg* pad = tools.MemoPad();
  // The date is compared as one number; for day 3 it is 2001 * 10000 + 5 * 100 + 3 = 20010503.
  EXPECT_EQ(pad->Logic().Year() * 10000 + pad->Logic().Month() * 100 + pad->Logic().Day(),
            20010500 + days.front()->day);
  Pump(100);
  GlyphCell* other = days.back()->day != days.front()->day ? days.back() : days[1];
  callback(other->builder.get(), w.GetView().GetPickUserData());
  // The same pointer with a new day shows that the pad was reused, not closed and opened again.
  EXPECT_EQ(tools.MemoPad(), pad) << "the open pad is re-targeted";
  EXPECT_EQ(pad->Logic().Day(), other->day);
  QTest::keyClick(pad, Qt::Key_Escape);
  Pump();
  EXPECT_FALSE(tools.IsOpen(Kind::MemoPad));
}

}  // namespace
