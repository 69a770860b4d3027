// The main calendar window: its frame loop, the one-second timer, the exit
// sequence, the view's creation, layout and placement. The window is real; its
// clocks are injected and its timer is driven by hand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <ctime>
#include <string>
#include <vector>

#include "core/AnimateWnd.h"
#include "core/Lumivera2001Dlg.h"
#include "core/MainToolBar.h"
#include "core/MainWindowMusic.h"
#include "caldb/CalendarDB.h"
#include "core/ProfileNames.h"
#include "platform/MessageBox.h"
#include "platform/rm/DirectDraw.h"
#include "platform/Timing.h"
#include "shared/ModulePath.h"
#include "shared/UserMessages.h"
#include "tests/platform/db/SchemaDatabase.h"
#include "tests/support/TestEnv.h"

namespace {

// The player as the window sees it; a piece plays until the test ends it.
class TestMusic : public CMainWindowMusic {
 public:
  // Each call is logged as one text with its path and repeat flag, such as "file /music/own.mid
  // 1", so a test can compare kind, argument and order in a single vector comparison.
  BOOL LoadMidiFile(const std::string& path, BOOL repeat) override {
    calls.push_back("file " + path + " " + std::to_string(repeat));
    playing = false;
    return TRUE;
  }
  BOOL LoadMidiResource(UINT id, BOOL repeat) override {
    calls.push_back("resource " + std::to_string(id) + " " + std::to_string(repeat));
    playing = false;  // loading stops the current piece
    return TRUE;
  }
  // A piece that could not be started never reports its end here, so a window
  // that waited for it would never close.
  BOOL Play() override {
    calls.push_back("play");
    // Set even when playWorks is false: IsFinished then stays FALSE until a test clears the flag.
    // The window therefore has to go by what Play returned, which is what the PlayFails case
    // checks.
    playing = true;
    return playWorks;
  }
  BOOL IsFinished() override { return !playing; }

  // Start-up music writes here too, so tests that look at the ending clear the log after Open.
  std::vector<std::string> calls;
  bool playWorks = true;
  // Tests set this to false by hand to say that the piece has reached its end.
  bool playing = false;
};

// Shared ground of the window tests: the tick counter, the date, the music and the message boxes
// all come from this fixture. Time stands still unless a test changes now.
class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAnimationTimeScale(0);
    // The box is recorded and answered with IDOK at once, so a failure message of the window
    // cannot block the run.
    SetMessageBoxHook([this](const MessageBoxCall& c) {
      boxes.push_back(c);
      return IDOK;
    });
    // The source reads the member at every call, so a test moves the clock just by assigning now.
    // It holds this and must be taken out again before the fixture is destroyed.
    SetTickCountSourceForTesting([this] { return now; });
    // The fixed date is why a freshly opened window shows May 2001.
    SetCurrentTimeSourceForTesting([] { return lumitest::LocalNoon(2001, 5, 15); });
    SetMainWindowMusicForTesting(&music);
  }
  // The hooks and the music pointer refer to members of this fixture and would dangle in the next
  // test if they were left installed.
  void TearDown() override {
    SetMainWindowMusicForTesting(nullptr);
    SetCurrentTimeSourceForTesting(nullptr);
    SetTickCountSourceForTesting(nullptr);
    SetMessageBoxHook(nullptr);
  }

  // Creates the window modeless and lets it make its view; its own timer is
  // stopped so that the test alone says when a second has passed.
  void Open(CLumivera2001Dlg& w) {
    ASSERT_TRUE(w.Create());
    // The view is made by a posted message, not inside Create, so it exists only after this line.
    // The test without a view uses the gap between the two steps.
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(w.KillTimer(CLumivera2001Dlg::kTimerId)) << "the one-second timer runs";
  }
  // One idle pass. As in MFC's modal loop, the answer TRUE asks for another pass, which keeps
  // frames coming while no message is waiting.
  static void Idle(CLumivera2001Dlg& w) { EXPECT_EQ(w.SendMessage(WM_KICKIDLE, 0, 0), TRUE); }
  // Frames until the view's staff roll is over and the window has heard of it.
  // Without text (ScrollMode 1) the roll ends at its first frame; then its
  // five-second pause.
  void RollToItsEnd(CLumivera2001Dlg& w) {
    // The ending must have been started before this is called. If the window has had no idle pass
    // yet, the first one only takes the time and the second draws the first frame. The clock then
    // jumps just past the 5000 ms pause, and the last passes let the view notice it.
    TheProfileNames().SetScrollMode(1);
    Idle(w);
    Idle(w);
    now += 5001;
    Idle(w);
    Idle(w);
    QCoreApplication::sendPostedEvents();  // UM_ENDING_FINISHED
  }
  // Moves the clock and delivers the timer message by hand. With ms 0 only the message is sent,
  // for tests that have already set now themselves.
  void Second(CLumivera2001Dlg& w, DWORD ms = 1000) {
    now += ms;
    w.SendMessage(WM_TIMER, CLumivera2001Dlg::kTimerId, 0);
  }
  static std::string FpsLabel(CLumivera2001Dlg& w) {
    return w.GetDlgItemAs<QLabel>(CLumivera2001Dlg::IDC_FPS_TEXT)->text().toStdString();
  }

  DWORD now = 5000;
  TestMusic music;
  std::vector<MessageBoxCall> boxes;
};

// ---- frame loop ---------------------------------------------------------------

struct FrameCase {
  const char* name;
  // 1 advances a frame by the ticks passed since the last pass, 0 by renderSpeed.
  int realtime;
  // Fixed step in milliseconds. It has no effect in real time, and values below 1 count as 1.
  int renderSpeed;
  std::vector<DWORD> ticks;   // GetTickCount at each idle pass
  std::vector<DWORD> frames;  // the milliseconds each frame is advanced by
};

// GoogleTest finds this by its name and prints the case name in its messages instead of the raw
// bytes of the struct.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one MainWindow already has.
class FrameTiming : public MainWindow, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTiming, OneFramePerIdlePassAfterTheFirst) {
  const FrameCase& c = GetParam();
  TheProfileNames().SetRenderRealtime(c.realtime);
  TheProfileNames().SetRenderSpeed(c.renderSpeed);
  CLumivera2001Dlg w;
  Open(w);
  std::vector<DWORD> frames;
  for (DWORD t : c.ticks) {
    // The frame counter tells whether this pass made a frame at all. The step alone could not,
    // because two frames in a row may have the same one, as in 7, 7, 7.
    const long before = w.GetView().GetObserved().ticks;
    now = t;
    Idle(w);
    if (w.GetView().GetObserved().ticks != before) frames.push_back(w.GetView().GetObserved().lastTickMs);
  }
  EXPECT_EQ(frames, c.frames);
}

// The first pass has nothing to measure from, so there is one frame less than ticks. RealTime
// gives 1016 - 1000 = 16, then 33, then a frame of 0 ms that still counts. Across the wrap, 0x10 -
// 0xFFFFFFF0 is 0x20 in unsigned 32-bit arithmetic. FirstPassAtTickZero shows that 0 is a valid
// time: if it meant "no time yet", the pass at 40 would make no frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameTiming,
    ::testing::Values(FrameCase{"RealTime", 1, 7, {1000, 1016, 1049, 1049}, {16, 33, 0}},
                      FrameCase{"AcrossTheCounterWrap", 1, 7, {0xFFFFFFF0u, 0x10u, 0x20u}, {0x20u, 0x10u}},
                      FrameCase{"FixedStepHoweverLongAFrameTook", 0, 7, {100, 5000, 5001, 90000}, {7, 7, 7}},
                      FrameCase{"FixedStepOfZeroCountsAsOne", 0, 0, {100, 200, 300}, {1, 1}},
                      FrameCase{"NegativeFixedStepCountsAsOne", 0, -5, {100, 200}, {1}},
                      FrameCase{"FirstPassAtTickZero", 1, 7, {0, 40}, {40}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainWindow, FixedStepIsReadOnceAndAgainAfterTheSettingsAskForARebuild) {
  TheProfileNames().SetRenderRealtime(0);
  TheProfileNames().SetRenderSpeed(7);
  CLumivera2001Dlg w;
  Open(w);
  // A reference, not a copy, so each check below sees the view's current counters.
  const CCalendar3DWnd::Observed& seen = w.GetView().GetObserved();
  Idle(w);
  Idle(w);
  EXPECT_EQ(seen.lastTickMs, 7u);
  TheProfileNames().SetRenderSpeed(20);
  Idle(w);
  EXPECT_EQ(seen.lastTickMs, 7u) << "read once, not per frame";

  // Closed without a rebuild: the step stays; the month is shown again.
  const long months = seen.monthsShown, rebuilds = seen.rebuilds;
  // lParam tells whether the settings need a rebuild: 0 here, 1 further down.
  w.SendMessage(UM_CONTROLPANEL_CLOSED, 0, 0);
  Idle(w);
  EXPECT_EQ(seen.lastTickMs, 7u);
  EXPECT_EQ(seen.monthsShown, months + 1);
  EXPECT_EQ(seen.rebuilds, rebuilds);

  // With a rebuild: two size changes of the view, the month again, the step read anew.
  w.SendMessage(UM_CONTROLPANEL_CLOSED, 0, 1);
  EXPECT_EQ(seen.rebuilds, rebuilds + 2);
  EXPECT_EQ(seen.monthsShown, months + 2);
  Idle(w);
  EXPECT_EQ(seen.lastTickMs, 20u);

  // The real-time flag is read again on every close of the sheet.
  TheProfileNames().SetRenderRealtime(1);
  w.SendMessage(UM_CONTROLPANEL_CLOSED, 0, 0);
  // The clock has not moved since the window was opened, so the next frame measures exactly these
  // 33 ms.
  now += 33;
  Idle(w);
  EXPECT_EQ(seen.lastTickMs, 33u);
}

TEST_F(MainWindow, RenderModeMessageSetsTheStepOnlyForFixedSteps) {
  CLumivera2001Dlg w;
  Open(w);
  const CCalendar3DWnd::Observed& seen = w.GetView().GetObserved();
  Idle(w);
  // wParam is the step and lParam the real-time flag. Step 12 is used as it is, 99 with the flag
  // set is ignored and the frame takes the 5 ms that passed, and 0 without the flag becomes a step
  // of 1.
  w.SendMessage(UM_SET_RENDER_MODE, 12, 0);
  Idle(w);
  EXPECT_EQ(seen.lastTickMs, 12u);
  w.SendMessage(UM_SET_RENDER_MODE, 99, 1);  // real time: the step is left alone
  now += 5;
  Idle(w);
  EXPECT_EQ(seen.lastTickMs, 5u);
  w.SendMessage(UM_SET_RENDER_MODE, 0, 0);
  Idle(w);
  EXPECT_EQ(seen.lastTickMs, 1u);
}

TEST_F(MainWindow, ModalRunRendersInItsIdleTimeAndEndsThroughTheExitSequence) {
  // Nothing moves now while DoModal runs, so with the injected clock the pause after the roll
  // would never end.
  SetTickCountSourceForTesting(nullptr);  // real time
  TheProfileNames().SetEndingMusic(0);
  TheProfileNames().SetScrollMode(1);  // no roll text: the ending is its five-second pause
  CLumivera2001Dlg w;
  long framesWhenClosing = -1;
  auto close = [&] {
    // Both the watch timer, which fires again and again, and the fallback call this. Only the
    // first call may start the ending and record the frame count.
    if (framesWhenClosing >= 0) return;
    framesWhenClosing = w.GetView().GetObserved().ticks;
    w.PostMessage(WM_CLOSE, 0, 0);
    // A second of the timer after the roll's end closes the window.
    QTimer::singleShot(30, &w, [&] { w.SendMessage(WM_TIMER, CLumivera2001Dlg::kTimerId, 0); });
  };
  // Closes once the idle time has drawn a few frames (or, failing that, after a while).
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &w, [&] {
    if (w.GetView().GetObserved().ticks >= 5) close();
  });
  watch.start(1);
  // If idle time draws no frames, this still ends DoModal, and the test fails at the frame count
  // below instead of hanging.
  QTimer::singleShot(5000, &w, close);
  // Open is not used here, so the window's own one-second timer keeps running and can bring the
  // tick that closes the window after the pause.
  w.DoModal();
  // The window is closed, but w is still in scope, so the counters of its view can still be read.
  EXPECT_FALSE(w.IsAlive());
  EXPECT_GE(framesWhenClosing, 5) << "frames follow each other in the idle time";
  EXPECT_EQ(w.GetView().GetObserved().endingStarts, 1);
}

// ---- the one-second timer -----------------------------------------------------

TEST_F(MainWindow, FrameRateTextOfEachSecond) {
  CLumivera2001Dlg w;
  Open(w);
  // This pass only takes the time, so every pass in the rows below is a counted frame.
  Idle(w);
  Second(w);
  EXPECT_EQ(FpsLabel(w), "") << "the first tick shows no text";
  EXPECT_EQ(w.GetView().GetObserved().fpsText, "");

  struct Row {
    int frames;
    DWORD ms;
    const char* text;
  };
  // The rate is frames * 1000 / ms with one decimal: 61 frames in 1016 ms are 60.04, shown as
  // 60.0, and 5 in 2000 ms are 2.5. The row with 0 frames after the one with 45 shows that each
  // tick starts the count anew.
  const Row rows[] = {
      {45, 1000, "45.0 fps"}, {0, 1000, "0.0 fps"},       {61, 1016, "60.0 fps"},
      {5, 2000, "2.5 fps"},   {1200, 1000, "1200.0 fps"},
  };
  for (const Row& r : rows) {
    for (int i = 0; i < r.frames; ++i) Idle(w);
    Second(w, r.ms);
    EXPECT_EQ(FpsLabel(w), r.text);
    EXPECT_EQ(w.GetView().GetObserved().fpsText, r.text);
  }
  // Across the wrap of the tick counter.
  now = 0xFFFFFE00u;
  // This tick only moves the time base to just before the wrap and clears the frame count. From
  // 0xFFFFFE00 it is 0x200 ticks to zero, and 0x1E8 more make 0x3E8, which is 1000 ms for 30
  // frames.
  Second(w, 0);
  for (int i = 0; i < 30; ++i) Idle(w);
  now = 0x000001E8u;  // 1000 ms later
  Second(w, 0);
  EXPECT_EQ(FpsLabel(w), "30.0 fps");
}

TEST_F(MainWindow, MonthIsShownAgainEverySixtiethCountedTick) {
  CLumivera2001Dlg w;
  Open(w);
  const CCalendar3DWnd::Observed& seen = w.GetView().GetObserved();
  Second(w);  // the first tick only sets the time base
  std::vector<int> refreshedAt;
  // Going on to 130 shows that the count starts over after 60 and that no refresh comes between
  // the two expected ones.
  for (int counted = 1; counted <= 130; ++counted) {
    const long before = seen.refreshes;
    Second(w);
    if (seen.refreshes != before) refreshedAt.push_back(counted);
  }
  EXPECT_EQ(refreshedAt, (std::vector<int>{60, 120}));
  EXPECT_EQ(w.GetView().ShownYear(), 2001);
}

// ---- the exit sequence --------------------------------------------------------

TEST_F(MainWindow, CloseBoxWithoutEndingMusicClosesAtTheFirstTickAfterTheRoll) {
  TheProfileNames().SetEndingMusic(0);
  CLumivera2001Dlg w;
  Open(w);
  music.calls.clear();
  // Uses up the tick that only sets the time base, so the window stays open at the next tick
  // because of the roll and not because that tick was the first.
  Second(w);
  w.SendMessage(WM_CLOSE, 0, 0);
  EXPECT_TRUE(w.IsAlive()) << "the close box only starts the ending";
  EXPECT_EQ(w.GetView().GetObserved().endingStarts, 1);
  EXPECT_TRUE(music.calls.empty());
  Second(w);
  EXPECT_TRUE(w.IsAlive()) << "the roll has not reported its end yet";
  RollToItsEnd(w);
  EXPECT_TRUE(w.IsAlive());
  // The end of the roll alone does not close the window; the timer looks at it and does.
  Second(w);
  EXPECT_FALSE(w.IsAlive());
}

TEST_F(MainWindow, TheBuiltInStaffRollRisesAndThenTheWindowCloses) {
  TheProfileNames().SetEndingMusic(0);
  CLumivera2001Dlg w;
  Open(w);
  ASSERT_TRUE(w.GetView().IsReady());
  w.SendMessage(WM_CLOSE, 0, 0);
  int frames = 0;
  // Each round is 100 ms, and every tenth sends the timer message, so about one tick comes per
  // simulated second. The limit of 3000 rounds keeps a roll that never ends from hanging the test.
  for (; w.IsAlive() && frames < 3000; ++frames) {
    now += 100;
    Idle(w);
    QCoreApplication::sendPostedEvents();
    if (frames % 10 == 0) Second(w, 0);
  }
  EXPECT_FALSE(w.IsAlive());
  // The five-second pause alone takes 50 rounds of 100 ms, so a larger count means that the roll
  // itself took time as well.
  EXPECT_GT(frames, 10 * 5) << "the roll rose for a while and paused five seconds before the close";
}

struct ExitCase {
  const char* name;
  // Resource number of the piece, 0 for none.
  int endingMusic;
  bool playWorks;
  // Everything the player is asked to do by the exit command, in order.
  std::vector<std::string> calls;
  bool waitsForMusic;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class ExitMusic : public MainWindow, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitMusic, CloseWaitsForTheEndingMusicThatWasStarted) {
  const ExitCase& c = GetParam();
  TheProfileNames().SetEndingMusic(c.endingMusic);
  music.playWorks = c.playWorks;
  CLumivera2001Dlg w;
  Open(w);
  music.calls.clear();
  w.SendMessage(WM_COMMAND, IDOK, 0);  // the exit button, the menu's exit, Enter
  // The music starts with the command itself, before any frame of the roll. Its repeat flag is 0,
  // since a repeating piece would never finish and the window would wait for it forever.
  EXPECT_EQ(music.calls, c.calls);
  RollToItsEnd(w);
  Second(w);
  EXPECT_EQ(w.IsAlive(), c.waitsForMusic);
  // Without music to wait for, the window is already closed here.
  if (!c.waitsForMusic) return;
  Second(w);
  EXPECT_TRUE(w.IsAlive());
  music.playing = false;  // the piece has played to its end
  Second(w);
  EXPECT_FALSE(w.IsAlive());
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitMusic,
                         ::testing::Values(ExitCase{"NoEndingMusic", 0, true, {}, false},
                                           ExitCase{
                                               "EndingMusicPlaysOnce", 178, true, {"resource 178 0", "play"}, true},
                                           ExitCase{"PlayFails", 177, false, {"resource 177 0", "play"}, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainWindow, EnterTwiceRestartsTheEndingMusicAndTheCloseWaitsForTheRestartedPiece) {
  TheProfileNames().SetEndingMusic(177);
  CLumivera2001Dlg w;
  Open(w);
  w.show();
  music.calls.clear();
  // Return takes the same way as the exit button, through IDOK.
  QTest::keyClick(&w, Qt::Key_Return);
  RollToItsEnd(w);                      // the roll is over: the close is requested
  music.playing = false;                // the first piece ends...
  QTest::keyClick(&w, Qt::Key_Return);  // ...and Enter starts it again
  EXPECT_EQ(music.calls, (std::vector<std::string>{"resource 177 0", "play", "resource 177 0", "play"}));
  EXPECT_EQ(w.GetView().GetObserved().endingStarts, 1) << "the running roll is left alone";
  // The close was requested before the second Enter, yet this tick must find the restarted piece
  // playing and leave the window open.
  Second(w);
  EXPECT_TRUE(w.IsAlive());
  music.playing = false;
  Second(w);
  EXPECT_FALSE(w.IsAlive());
}

TEST_F(MainWindow, EscapeNeverClosesTheWindow) {
  CLumivera2001Dlg w;
  Open(w);
  w.show();
  QTest::keyClick(&w, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents();
  // The key would not close the window directly: an ending shows its effect only at later messages
  // and ticks, so these are delivered before the check.
  Second(w);
  Second(w);
  EXPECT_TRUE(w.IsAlive());
  EXPECT_EQ(w.GetView().GetObserved().endingStarts, 0);
}

TEST_F(MainWindow, ViewThatCannotRollStillLetsTheWindowClose) {
  TheProfileNames().SetEndingMusic(0);
  CLumivera2001Dlg w;
  Open(w);
  w.GetView().SetReadyForTesting(false);  // no 3D device: no frame shows the roll
  // No idle pass and no posted event follows before the tick, so the window has to count the roll
  // as over at once. Waiting for UM_ENDING_FINISHED from a frame would keep it open for good.
  w.SendMessage(WM_CLOSE, 0, 0);
  EXPECT_EQ(w.GetView().GetObserved().endingStarts, 1);
  Second(w);
  EXPECT_FALSE(w.IsAlive());
}

TEST_F(MainWindow, AViewWhoseDeviceCouldNotBeMadeStillLetsTheWindowClose) {
  TheProfileNames().SetEndingMusic(0);
  TheProfileNames().SetD3DMode(1);  // surfaces in video memory, and none left
  // The limit is set to what is already in use, so the next surface in video memory cannot be
  // made.
  rm::SetSurfaceMemoryLimit(rm::MemoryKind::Video, rm::GetSurfaceMemoryInUse(rm::MemoryKind::Video));
  CLumivera2001Dlg w;
  Open(w);
  ASSERT_TRUE(w.GetView().IsAlive());
  EXPECT_FALSE(w.GetView().IsReady());
  EXPECT_FALSE(boxes.empty()) << "the failed build says so";
  Idle(w);  // frames run without drawing
  w.SendMessage(WM_CLOSE, 0, 0);
  QCoreApplication::sendPostedEvents();
  Second(w);
  EXPECT_FALSE(w.IsAlive());
}

TEST_F(MainWindow, TheNamedDaysOfTheMonthReachTheView) {
  CLumivera2001Dlg w;
  Open(w);
  auto list = std::make_unique<CMarqueeItemList>();
  auto item = std::make_unique<AnivDayItem>();
  item->month = 5;
  item->day = 3;
  item->dispName = "named";
  item->isNationalHoliday = 1;
  list->AddTail(std::move(item));
  // The list itself travels with the message and is given up by the caller; lParam 1 marks a
  // successful request.
  ASSERT_TRUE(PostOwnedMessage(w.GetSafeHwnd(), UM_MARQUEE_READY, std::move(list), 1));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(w.GetView().GetObserved().namedDays, 1);
  ASSERT_EQ(w.GetView().GetTickerQueue().GetCount(), 1);
  EXPECT_EQ(w.GetView().GetTickerQueue().GetHead().dispName, "named");
  // A failed request gives -1 and empties the ticker, while an empty list, posted below, gives 0.
  // The difference keeps "no answer" apart from "no named days".
  w.SendMessage(UM_MARQUEE_READY, 0, 0);  // a failed request
  EXPECT_EQ(w.GetView().GetObserved().namedDays, -1);
  EXPECT_EQ(w.GetView().GetTickerQueue().GetCount(), 0);
  // A value in wParam (another process can post any) is never taken for a list.
  ASSERT_TRUE(PostOwnedMessage(w.GetSafeHwnd(), UM_MARQUEE_READY, std::make_unique<CMarqueeItemList>(), 1));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(w.GetView().GetObserved().namedDays, 0);
  // lParam claims success, but the number was not posted as an owned message. Using it as a
  // pointer would read foreign memory, so it has to end like a failed request.
  w.PostMessage(UM_MARQUEE_READY, 0xdeadbeef, 1);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(w.GetView().GetObserved().namedDays, -1);
}

TEST_F(MainWindow, TheViewAsksTheDatabaseForTheMonthsNamedDaysAndShowsThem) {
  const std::string programDir = lumitest::MakeTempDir("prog");
  // Must come before the first use of the database, which is looked for in the program folder.
  CModulePath::OverrideForTesting(programDir);
  lumitest::MakeSchemaDatabase(programDir + "/lumivera.mdb");
  auto rule = std::make_unique<CalRule>();
  rule->ruleName = rule->dispName = "kenpou";
  rule->yearFrom = 1948;
  rule->yearTo = 9999;
  rule->isFixedDay = TRUE;
  rule->fixedMonth = 5;
  rule->day = 3;
  rule->isNationalHoliday = TRUE;
  ASSERT_TRUE(GetCalendarDB().AddRule(std::move(rule)));
  DayColorSettings colors;
  // A COLORREF holds red in its lowest byte, so 0x0000FF is pure red: r 1 and g 0 in the check
  // below.
  colors.holiday = 0x0000FF;
  TheProfileNames().SetColors(colors);
  TheProfileNames().SetColorModes(0, 0, 0, 0, 500);

  CLumivera2001Dlg w;
  Open(w);                               // May 2001
  // The first pass only takes the time, so 40 passes make 39 frames, enough to reach the 34th.
  for (int i = 0; i < 40; ++i) Idle(w);  // the request goes out in the 34th frame
  // The answer comes later through the event loop. namedDays stays below 0 until then, and the
  // limit on the rounds ends the wait if none arrives.
  for (int i = 0; i < 500 && w.GetView().GetObserved().namedDays < 0; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QTest::qWait(5);
  }
  ASSERT_EQ(w.GetView().GetObserved().namedDays, 1);
  ASSERT_EQ(w.GetView().GetTickerQueue().GetCount(), 1);
  EXPECT_EQ(w.GetView().GetTickerQueue().GetHead().dispName, "kenpou");
  int coloured = 0;
  for (const auto& cell : w.GetView().GetMonthGlyphs().GetPool().GetCells()) {
    if (cell->day != 3) continue;
    const rm::Color c = cell->builder->GetInterface()->GetFaceColor(0);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    ++coloured;
  }
  // Also makes sure that the loop found the cell for the 3rd at all; without a match its colour
  // checks would never run.
  EXPECT_EQ(coloured, 1);
  CModulePath::OverrideForTesting("");
}

TEST_F(MainWindow, WithoutAViewTheWindowStaysOpenWithItsToolbarAndStillCloses) {
  TheProfileNames().SetEndingMusic(178);
  CLumivera2001Dlg w;
  // Open cannot be used, as it would already make the view; the placeholder has to go between
  // Create and the posted events.
  ASSERT_TRUE(w.Create());
  // The place the view would take is gone before the view is made.
  delete w.GetDlgItem(CLumivera2001Dlg::IDC_VIEW);
  // Clears the entry of the deleted widget, so that looking up the id gives nothing instead of a
  // dangling pointer.
  w.SetDlgItem(CLumivera2001Dlg::IDC_VIEW, nullptr);
  QCoreApplication::sendPostedEvents();
  w.KillTimer(CLumivera2001Dlg::kTimerId);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "CreateChild Failed !!");
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONSTOP);
  EXPECT_TRUE(w.IsAlive());
  EXPECT_FALSE(w.GetView().IsAlive());
  EXPECT_NE(w.GetToolBar(), nullptr);
  EXPECT_TRUE(music.calls.empty()) << "no start-up music without the view";
  Idle(w);
  Idle(w);  // frames are counted, nothing is drawn

  w.SendMessage(WM_CLOSE, 0, 0);
  // With no view there is no roll to wait for, so only the music holds the window open.
  Second(w);
  EXPECT_TRUE(w.IsAlive()) << "the ending music plays to its end";
  music.playing = false;
  Second(w);
  EXPECT_FALSE(w.IsAlive());
}

// ---- the view's creation ------------------------------------------------------

TEST_F(MainWindow, ViewTakesThePlaceholdersPlaceAndGetsTheSettings) {
  TheProfileNames().SetNoFPS(1);
  TheProfileNames().SetStreamSpeed(33);
  CLumivera2001Dlg w;
  Open(w);
  CCalendar3DWnd& view = w.GetView();
  ASSERT_TRUE(view.IsAlive());
  // The view takes over the placeholder's id, so code that looks up IDC_VIEW finds the view from
  // now on.
  EXPECT_EQ(w.GetDlgItem(CLumivera2001Dlg::IDC_VIEW), &view);
  EXPECT_EQ(view.GetDlgCtrlID(), CLumivera2001Dlg::IDC_VIEW);
  EXPECT_TRUE(view.isVisible());
  // The current month, also in the hidden year-and-month text.
  EXPECT_EQ(view.ShownYear(), 2001);
  EXPECT_EQ(view.ShownMonth(), 5);
  EXPECT_EQ(w.GetShownYear(), 2001);
  EXPECT_EQ(w.GetDlgItemAs<QLabel>(CLumivera2001Dlg::IDC_YEARMONTH_TEXT)->text().toStdString(), "2001/05");
  EXPECT_NE(view.GetPickCallback(), nullptr);
  // The callback is a plain function, and this pointer is how it gets back to its window.
  EXPECT_EQ(view.GetPickUserData(), &w);
  EXPECT_FLOAT_EQ(view.GetObserved().meshDetail, 0.05f);  // PolygonDetail 3
  EXPECT_EQ(view.GetObserved().noFps, 1);
  EXPECT_EQ(view.GetObserved().streamSpeed, 33);
  EXPECT_TRUE(boxes.empty());
  // The pick callback reaches the window (a glyph that is no day changes nothing).
  view.GetPickCallback()(nullptr, view.GetPickUserData());
}

struct StartMusicCase {
  const char* name;
  // A resource number, 0 for none. 141 is the exception and selects the external file from the
  // profile.
  int startingMusic;
  int loop;
  std::vector<std::string> calls;
};

void PrintTo(const StartMusicCase& c, std::ostream* os) { *os << c.name; }

class StartMusic : public MainWindow, public ::testing::WithParamInterface<StartMusicCase> {};

TEST_P(StartMusic, PlaysTheChosenPieceWithItsRepeatFlag) {
  const StartMusicCase& c = GetParam();
  TheProfileNames().SetStartingMusic(c.startingMusic);
  TheProfileNames().SetMusicLoop(c.loop);
  // Set in every case, so the built-in pieces also show that the file is ignored unless it is
  // chosen.
  TheProfileNames().SetOuterMidiFile("/music/own.mid");
  CLumivera2001Dlg w;
  Open(w);
  EXPECT_EQ(music.calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartMusic,
                         ::testing::Values(StartMusicCase{"BuiltInPieceRepeating", 179, 1, {"resource 179 1", "play"}},
                                           StartMusicCase{"BuiltInPieceOnce", 186, 0, {"resource 186 0", "play"}},
                                           StartMusicCase{"ExternalFile", 141, 1, {"file /music/own.mid 1", "play"}},
                                           StartMusicCase{"None", 0, 1, {}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainWindow, PolygonDetailTable) {
  CLumivera2001Dlg w;
  Open(w);
  // Indexes past the last entry, 9, take its value 0.7. 0xFFFFFFFF, which is -1 in 32 bits, must
  // count as too large and not as a place before the table. The lParam of 9 plays no part, or
  // index 0 would not give 0.01.
  const struct {
    WPARAM index;
    float detail;
  } rows[] = {{0, 0.01f}, {1, 0.02f}, {3, 0.05f}, {5, 0.1f}, {8, 0.5f}, {9, 0.7f}, {42, 0.7f}, {0xFFFFFFFFu, 0.7f}};
  for (const auto& r : rows) {
    w.SendMessage(UM_SET_POLYGON_DETAIL, r.index, 9);
    EXPECT_FLOAT_EQ(w.GetView().GetObserved().meshDetail, r.detail) << r.index;
  }
}

// ---- layout and placement -----------------------------------------------------

TEST_F(MainWindow, ToolbarAlongTheBottomAndTheViewAboveIt) {
  CLumivera2001Dlg w;
  Open(w);
  w.resize(640, 480);
  CMainToolBar* bar = w.GetToolBar();
  ASSERT_NE(bar, nullptr);
  const int h = bar->height();
  EXPECT_GT(h, 15);
  // One pixel stays free below the toolbar and four between it and the view. With a toolbar 30
  // high it starts at 449, and the view ends at 445.
  EXPECT_EQ(bar->y(), 480 - h - 1);
  EXPECT_EQ(bar->width(), 640);
  EXPECT_EQ(w.GetView().geometry(), QRect(0, 0, 640, 480 - h - 5));

  // A client area smaller than the toolbar leaves the view one pixel high.
  w.SendMessage(WM_SIZE, 0, MAKELPARAM(0, h / 2));
  EXPECT_EQ(w.GetView().geometry(), QRect(0, 0, 1, 1));
  // kMinTrackHeight includes the window frame, while Qt's minimum height does not, so the height
  // of the frame is taken off.
  EXPECT_EQ(w.minimumHeight(), CLumivera2001Dlg::kMinTrackHeight - (w.frameGeometry().height() - w.height()));

  // What it looks like (kept when LUMIVERA_SCREENSHOT names a file).
  w.resize(600, 400);
  // Qt sends no resize event for an unchanged size, and the widget was still 640 by 480. The
  // detour over 600 by 400 makes it lay out its children again after the tiny WM_SIZE.
  w.resize(640, 480);
  const QImage shot = w.grab().toImage();
  if (const char* path = std::getenv("LUMIVERA_SCREENSHOT")) shot.save(QString::fromLocal8Bit(path));
  EXPECT_EQ(shot.size(), QSize(640, 480));
}

TEST_F(MainWindow, MovesAreForwardedToTheViewWithItsScreenOrigin) {
  CLumivera2001Dlg w;
  Open(w);
  w.show();
  w.move(123, 77);
  QCoreApplication::processEvents();
  // Asked from Qt after the move has been processed, because a window frame may put the client
  // area somewhere other than 123, 77.
  const QPoint origin = w.GetView().mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(w.GetView().GetObserved().screenOrigin.x, origin.x());
  EXPECT_EQ(w.GetView().GetObserved().screenOrigin.y, origin.y());
}

TEST_F(MainWindow, PlacementIsRestoredAndSavedWhenTheWindowCloses) {
  TheProfileNames().SetMainWindowRect(40, 50, 700, 520);
  {
    CLumivera2001Dlg w;
    Open(w);
    RECT r{};
    ASSERT_TRUE(w.GetPlacement(&r));
    // The profile holds position and size, the placement holds edges: 40 + 700 = 740 and 50 + 520
    // = 570.
    EXPECT_EQ(r, (RECT{40, 50, 740, 570}));
    w.SetPlacement(60, 70, 500, 400);
    w.DestroyWindow();
  }
  int x = 0, y = 0, cx = 0, cy = 0;
  // Read only after DestroyWindow, since closing is what writes the placement to the profile.
  ASSERT_TRUE(TheProfileNames().GetMainWindowRect(&x, &y, &cx, &cy));
  EXPECT_EQ((std::vector<int>{x, y, cx, cy}), (std::vector<int>{60, 70, 500, 400}));
}

TEST_F(MainWindow, SavedPlacementWithoutWidthKeepsTheTemplateSize) {
  TheProfileNames().SetMainWindowRect(-1, -1, -1, -1);
  CLumivera2001Dlg reference;
  ASSERT_TRUE(reference.Create());
  const QSize templateSize = reference.size();
  reference.DestroyWindow();

  // Set after the reference window is gone, because its closing saves a placement of its own. The
  // width of 0 makes the whole size invalid, so the height of 520 is not used either.
  TheProfileNames().SetMainWindowRect(40, 50, 0, 520);
  CLumivera2001Dlg w;
  Open(w);
  EXPECT_EQ(w.size(), templateSize);
}

TEST_F(MainWindow, IsFoundByItsCaptionAndShowsItsIcon) {
  CLumivera2001Dlg w;
  Open(w);
  // Caption and class are what other processes pass to FindWindow to reach the calendar, so
  // changing either breaks them.
  EXPECT_EQ(w.GetWindowText(), "Lumivera 2001");
  EXPECT_STREQ(w.GetClassName(), "#32770");
  EXPECT_FALSE(w.windowIcon().isNull());
  // QIcon never enlarges an image, so a pixmap of the full size shows that the icon holds one of
  // at least 32 by 32.
  EXPECT_EQ(w.windowIcon().pixmap(32, 32).size(), QSize(32, 32));
}

}  // namespace
