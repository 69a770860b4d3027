// The ending and the mail reading of the calendar window: the roll states, the
// scene of the ending, the stop thresholds of both rolls, the messages to the
// parent and to the new-mail list, the overlays of each state, and the rolls
// that finish without a 3D device.
#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>

#include "core/ProfileNames.h"
#include "platform/Cp932.h"
#include "platform/Dialog.h"
#include "platform/Resources.h"
#include "platform/Timing.h"
#include "shared/ModulePath.h"
#include "shared/UserMessages.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ViewHost.h"
#include "view3d/CalendarRolls.h"
#include "view3d/Child3DWnd.h"
#include "view3d/Direct3DRMLight.h"
#include "view3d/DirectDrawWindow.h"
#include "view3d/SceneRig.h"
#include "view3d/fonts/FontMaker.h"

namespace {

constexpr int kW = 400, kH = 400;  // a roll rectangle of (50, 50, 350, 350): 300 pixels high
constexpr int kRollTop = 50;

// Counts the messages instead of keeping a flag, so a test can tell one UM_ENDING_FINISHED from
// several.
class Host : public lumitest::ViewHost {
 public:
  Host() : ViewHost(kW, kH) {
    OnMessage(UM_ENDING_FINISHED, [this](WPARAM, LPARAM) {
      ++endings;
      return 0;
    });
  }
  int endings = 0;
};

// The new-mail list as the calendar finds it: a dialog with its caption.
class MailList : public CDialog {
 public:
  MailList() : CDialog(0) {
    OnMessage(UM_NEXT_MAIL, [this](WPARAM, LPARAM) {
      ++nextMail;
      return 0;
    });
  }
  int nextMail = 0;

 protected:
  void BuildDialog() override { SetWindowText(LoadString(500)); }
};

// The smallest view that can carry the rolls: it adds nothing to the scene and only forwards the
// overlay pass, so what a frame shows over the scene comes from CCalendarRolls alone.
class RollView : public CChild3DWnd {
 public:
  RollView() : rolls(*this) {}
  using CChild3DWnd::GetDirectDrawWindow;
  CCalendarRolls rolls;

 protected:
  void OnDeviceCreated() override {}
  void DrawOverlay() override { rolls.DrawOverlay(GetDirectDrawWindow()->GetBackBuffer(), GetWidth(), GetHeight()); }
};

// Each test gets its own clock, program directory, parent window and view. Time stands still
// unless a test changes now, which is what makes pixel positions and pauses exact.
class Rolls : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda reads now on every call, so a test moves time by adding to the member; nothing
    // has to be set again.
    SetTickCountSourceForTesting([this] { return now; });
    programDir = lumitest::MakeTempDir("program");
    CModulePath::OverrideForTesting(programDir);
  }
  // The clock source captures this fixture, so it has to be removed before the fixture is
  // destroyed.
  void TearDown() override {
    SetTickCountSourceForTesting(nullptr);
    CModulePath::OverrideForTesting("");
  }
  void ShowView() {
    ASSERT_TRUE(view.CreateFromPlaceholder(&host, 2001));
    host.show();
    // Lets the pending window events of show() run before readiness is asserted. The ASSERT lines
    // here leave only this helper, not the calling test.
    QApplication::processEvents();
    ASSERT_TRUE(view.IsReady());
    // As the main window does: the view hears where it went.
    view.SendMessage(WM_MOVE, 0, 0);
  }
  // Walks a roll object into a state through its own transitions (without a
  // device the rolls end as soon as they rise).
  void Reach(CCalendarRolls& r, int state) {
    if (state >= 1 && state <= 5) r.StartEnding();
    if (state >= 6) r.StartMailReading();
    // Number of StepState calls needed after the start call, indexed by the wanted state. State 5,
    // for example, takes StartEnding (state 1) and four steps: 2, 3, 4, 5. State 8 takes
    // StartMailReading (state 6) and two steps: 7, 8.
    const int steps[] = {0, 0, 1, 2, 3, 4, 0, 1, 2};
    for (int i = 0; i < steps[state]; ++i) {
      // The third step is the one from 3 to 4, and state 3 is left only after more than 5000 ms.
      // Without this jump the walk to 4 or 5 would stay in 3.
      if ((state == 4 || state == 5) && i == 2) now += 5001;
      r.StepState();
    }
    ASSERT_EQ(r.GetState(), state);
  }
  // One overlay draw of a roll on a fresh image context.
  template <class Draw>
  void OnImage(Draw draw) {
    image.fill(Qt::black);
    HDC hdc = CreateImageDC(&image);
    CDC dc;
    dc.Attach(hdc);
    draw(&dc);
    // The wrapper gives up the handle before DeleteDC frees it, so it holds no dead handle when it
    // goes out of scope.
    dc.Detach();
    DeleteDC(hdc);
  }
  // Measures the line height of the end font on the same kind of image context the rolls are drawn
  // on. The stop tests need it to work out where the last line stands.
  int EndFontLineHeight() {
    int height = 0;
    OnImage([&](CDC* dc) {
      auto font = GetFontMaker().CreateEndFont(dc);
      dc->SelectObject(font.get());
      TEXTMETRIC tm;
      dc->GetTextMetrics(&tm);
      // The font is deselected before its owner goes out of scope at the end of the lambda, so the
      // context is not left with a destroyed font.
      dc->SelectObject(nullptr);
      height = tm.tmHeight;
    });
    return height;
  }
  static std::string NumberedLines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
  }

  // Starts 4096 ms before the 32-bit wrap: adding 5000 gives 904. Elapsed times therefore have to
  // come from unsigned subtraction, since comparing absolute times would fail here.
  DWORD now = 0xFFFFF000u;  // the counter wraps during the tests
  std::string programDir;
  QImage image{kW, kH, QImage::Format_RGB32};
  Host host;
  // Declared after host and so destroyed first. A view that was made a child of host removes
  // itself from it in time, and host does not try to delete a member of the fixture.
  RollView view;
};

TEST_F(Rolls, WhichStatesTheStartsLeave) {
  for (int state = 0; state <= 8; ++state) {
    // Fresh objects for every state, because Reach counts its steps from state 0.
    CCalendarRolls ending(view), mail(view);
    Reach(ending, state);
    ending.StartEnding();
    const bool endingStarts = state == 0 || state >= 6;
    EXPECT_EQ(ending.GetState(), endingStarts ? 1 : state) << "StartEnding in state " << state;
    Reach(mail, state);
    mail.StartMailReading();
    // The two starts differ only in state 5: a finished ending gives way to a mail reading but is
    // not started again. States 1 to 4 refuse both, while an ending may interrupt a mail reading
    // in 6 to 8.
    const bool mailStarts = state == 0 || state >= 5;
    EXPECT_EQ(mail.GetState(), mailStarts ? 6 : state) << "StartMailReading in state " << state;
  }
}

TEST_F(Rolls, WithoutADeviceTheEndingStillReachesTheParentAfterItsPause) {
  view.setParent(&host);  // never built: no device
  CCalendarRolls& r = view.rolls;
  r.StartEnding();
  r.StepState();
  EXPECT_EQ(r.GetState(), 2);
  r.StepState();
  EXPECT_EQ(r.GetState(), 3) << "no frame shows the roll: it counts as risen";
  now += 5000;
  r.StepState();
  EXPECT_EQ(r.GetState(), 3) << "more than five seconds";
  now += 1;
  r.StepState();
  EXPECT_EQ(r.GetState(), 4);
  // Delivers what has been posted so far; without this the zero below would prove nothing.
  QApplication::processEvents();
  EXPECT_EQ(host.endings, 0) << "the parent hears it in the next frame";
  r.StepState();
  EXPECT_EQ(r.GetState(), 5);
  // Further steps in state 5 must not post the message again, hence the exact count of 1 below.
  for (int i = 0; i < 3; ++i) r.StepState();
  QApplication::processEvents();
  EXPECT_EQ(host.endings, 1);
  EXPECT_EQ(r.GetState(), 5);
}

TEST_F(Rolls, WithoutADeviceAMailReadingAsksTheListForTheNextMail) {
  lumitest::WriteFile(programDir + "/readmail.tmp", "From: a\r\n\r\nbody\r\n");
  view.rolls.StartMailReading();
  view.rolls.StepState();
  view.rolls.StepState();
  EXPECT_EQ(view.rolls.GetState(), 8) << "without a list window nothing is posted";

  MailList list;
  ASSERT_TRUE(list.Create());
  ASSERT_EQ(CCalendarRolls::FindNewMailListWnd(), list.GetSafeHwnd());
  // Starts again straight from state 8, without waiting for the return to 0.
  view.rolls.StartMailReading();
  view.rolls.StepState();
  EXPECT_EQ(view.rolls.GetState(), 7);
  EXPECT_EQ(view.rolls.GetScrollText().GetHead(), "From: a");
  view.rolls.StepState();
  EXPECT_EQ(view.rolls.GetState(), 8);
  QApplication::processEvents();
  EXPECT_EQ(list.nextMail, 1);
  // Unlike the ending, which stays in 5, a mail reading falls back to 0 once its pause of more
  // than 5000 ms is over.
  now += 5001;
  view.rolls.StepState();
  EXPECT_EQ(view.rolls.GetState(), 0);
  list.DestroyWindow();
}

TEST_F(Rolls, TheEndingTurnsTheCalendarLightsTheSpotAndFadesTheScene) {
  ShowView();
  CDirect3DRMFrame calendar, spot, orbit;
  calendar.Create(nullptr);
  view.AddObjectFrame(&calendar);
  orbit.Create(&calendar);
  orbit.SetPosition(25, -15, 22.5f);
  spot.Create(view.GetRig()->GetLightFrame());
  spot.SetPosition(-28, 5, -25);
  CDirect3DRMLight spotLight;
  spotLight.Create(D3DRMLIGHT_SPOT, 0.8f, 0.8f, 0.8f);
  int endingPictures = 0;
  // The scene holds pointers to locals of this test, and its callback captures a local by
  // reference, so the roll may be stepped with this scene only while the test body runs.
  view.rolls.SetEndingScene({view.GetRig(), &calendar, &spot, &spotLight, &orbit, [&] { ++endingPictures; }});
  const auto& lights = view.GetRig()->GetLightFrame()->GetInterface()->GetLights();

  view.rolls.StartEnding();
  view.rolls.StepState();
  ASSERT_EQ(view.rolls.GetState(), 2);
  EXPECT_EQ(endingPictures, 1);
  ASSERT_EQ(spot.GetInterface()->GetLights().size(), 1u);
  EXPECT_EQ(spot.GetInterface()->GetLights()[0].Get(), spotLight.GetInterface());
  rm::Vector axis{};
  float rate = 0;
  calendar.GetInterface()->GetRotation(nullptr, &axis, &rate);
  EXPECT_NEAR(rate, 0.00058177632f, 1e-9);
  EXPECT_NEAR(axis.y, 1, 1e-6);
  EXPECT_FLOAT_EQ(lights[0]->GetColor().r, 0) << "no ambient light";
  EXPECT_FLOAT_EQ(lights[1]->GetColor().r, 1.0f);
  EXPECT_EQ(view.rolls.GetScrollText().GetHead(), ">Lumivera 2001") << "ScrollMode 0: the built-in roll";

  // Each after is added to the time already passed. The values fit a linear fade over 40000 ms: 1
  // - 10000/40000 = 0.75, then 0 at 40000. The last entry, at 50000, checks that the light stays
  // at 0 and does not turn negative.
  struct Fade {
    DWORD after;
    float light;
  } fades[] = {{10000, 0.75f}, {30000, 0.0f}, {10000, 0.0f}};
  for (const Fade& f : fades) {
    now += f.after;
    view.rolls.StepState();
    EXPECT_NEAR(lights[1]->GetColor().g, f.light, 1e-5);
  }
  EXPECT_EQ(view.rolls.GetState(), 2) << "a drawn roll ends only when it has risen";
  // The spot looks at the orbiting glyph.
  rm::Vector spotAt{}, orbitAt{}, direction{}, up{};
  spot.GetPosition(spotAt, view.GetRig());
  orbit.GetPosition(orbitAt, view.GetRig());
  spot.GetOrientation(direction, up, view.GetRig());
  const rm::Vector to{orbitAt.x - spotAt.x, orbitAt.y - spotAt.y, orbitAt.z - spotAt.z};
  const float length = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
  // The dot product of the spot's direction with the normalised vector to the glyph is the cosine
  // of the angle between them, so a value near 1 means the spot points at it. Both positions are
  // taken relative to the rig to make them comparable.
  EXPECT_NEAR((direction.x * to.x + direction.y * to.y + direction.z * to.z) / length, 1.0f, 1e-4);
}

TEST_F(Rolls, TheScrollModeChoosesTheText) {
  struct Case {
    int mode;
    std::string first;
  } cases[] = {{0, ">Lumivera 2001"}, {2, "from the setting"}, {1, "left from before"}};
  const CProfileNames profile;
  profile.SetScrollText("from the setting\r\nsecond");
  for (const Case& c : cases) {
    CCalendarRolls r(view);
    // Put in before the start so that mode 1 can be seen to keep it, and modes 0 and 2 to replace
    // it.
    r.GetScrollText().SetText("left from before");
    profile.SetScrollMode(c.mode);
    r.StartEnding();
    r.StepState();
    EXPECT_EQ(r.GetScrollText().GetHead(), c.first) << "ScrollMode " << c.mode;
  }
}

TEST_F(Rolls, TheStaffRollStopsWhenItsLastLineIsHalfWayUp) {
  ShowView();
  const CProfileNames profile;
  profile.SetScrollMode(2);
  profile.SetScrollText(NumberedLines(12));
  const int lineHeight = EndFontLineHeight();
  CCalendarRolls& r = view.rolls;
  r.StartEnding();
  r.StepState();
  int previousLastTop = 1 << 20, lastTop = 0, frames = 0;
  // The frame limit ends the loop if the roll never stops; the assertion on the state then reports
  // it.
  while (r.GetState() == 2 && frames < 5000) {
    now += 25;  // one pixel per frame
    r.StepState();
    OnImage([&](CDC* dc) { r.DrawStaffRoll(dc, kW, kH); });
    previousLastTop = lastTop;
    const CScrollText& text = r.GetScrollText();
    // Top of the last line, measured from the top of the roll rectangle. With a text top of 140, 4
    // lines and a line height of 20 it is 140 + 60 - 50 = 150, which is not yet below half. Top
    // and count are read after each draw because lines that have risen away are dropped.
    lastTop = text.GetTop() + (text.GetCount() - 1) * lineHeight - kRollTop;
    ++frames;
  }
  ASSERT_EQ(r.GetState(), 3);
  EXPECT_LT(lastTop, 150) << "below half of the 300 pixels";
  EXPECT_GE(previousLastTop, 150) << "the first frame below it";
  EXPECT_GT(r.GetScrollText().GetCount(), 1) << "lines that rose away were dropped, not all";
  now += 5000;
  r.StepState();
  EXPECT_EQ(r.GetState(), 3) << "the pause counts from the stop";
  now += 1;
  r.StepState();
  EXPECT_EQ(r.GetState(), 4);
}

TEST_F(Rolls, TheMailRollStopsInTheTopTenthAndAsksForTheNextMail) {
  ShowView();
  MailList list;
  ASSERT_TRUE(list.Create());
  // Written before the roll starts, since the text is already loaded when state 7 is reached.
  lumitest::WriteFile(programDir + "/readmail.tmp", NumberedLines(8));
  const int lineHeight = EndFontLineHeight();
  CCalendarRolls& r = view.rolls;
  r.StartMailReading();
  r.StepState();
  int previousLastTop = 1 << 20, lastTop = 0, frames = 0;
  while (r.GetState() == 7 && frames < 5000) {
    now += 25;
    r.StepState();
    OnImage([&](CDC* dc) { r.DrawMailReading(dc, kW, kH); });
    previousLastTop = lastTop;
    const CScrollText& text = r.GetScrollText();
    lastTop = text.GetTop() + (text.GetCount() - 1) * lineHeight - kRollTop;
    ++frames;
  }
  ASSERT_EQ(r.GetState(), 8);
  // A tenth of the 300 pixels. At one pixel per frame, this check and the next one pin the stop to
  // the first frame past the threshold.
  EXPECT_LT(lastTop, 30);
  EXPECT_GE(previousLastTop, 30);
  QApplication::processEvents();
  EXPECT_EQ(list.nextMail, 1);
  list.DestroyWindow();
}

TEST_F(Rolls, TheOverlaysOfEachState) {
  ShowView();
  CCalendarRolls& r = view.rolls;
  r.SetFpsText("45.0 fps");
  r.SetStreamSpeed(74);
  auto item = std::make_unique<AnivDayItem>();
  item->day = 3;
  item->dispName = cp932::FromUtf8("憲法記念日");
  r.GetTicker().GetDaySortedList().AddTail(std::move(item));
  // The marquee is built from the day list, so it has to be rebuilt after the list changes.
  r.GetTicker().RebuildMarquee();
  // Where ink is on the shown frame: the frame-rate corner, the ticker band, the roll.
  struct Ink {
    bool fps = false, ticker = false, roll = false;
  };
  // Renders one frame and reads back what the widget shows. The three areas do not overlap: frame
  // rate x from 300 and y from 360, ticker x 25 to 199 and y from 360, roll 50 to 349 both ways.
  // The brightness limit of 100 leaves out the dark background.
  auto Frame = [&] {
    view.RenderFrame(16);
    const QImage shown = view.grab().toImage();
    Ink ink;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        if (qGray(shown.pixel(x, y)) < 100) continue;
        if (x >= kW - kW / 4 && y >= kH - 40) ink.fps = true;
        if (x >= kW / 16 && x < kW / 2 && y >= kH - 40) ink.ticker = true;  // left of the frame rate
        if (x >= kW / 8 && x < kW - kW / 8 && y >= kH / 8 && y < kH - kH / 8) ink.roll = true;
      }
    return ink;
  };
  Ink ink = Frame();
  EXPECT_TRUE(ink.fps);
  EXPECT_FALSE(ink.ticker) << "the ticker starts at the right edge of its clip";
  now += 200;
  ink = Frame();
  ink = Frame();
  EXPECT_TRUE(ink.ticker);
  r.SetNoFps(1);
  const int offset = r.GetTicker().GetOffset();
  now += 10;
  ink = Frame();
  EXPECT_FALSE(ink.fps) << "NoFPS hides the frame rate";
  EXPECT_TRUE(ink.ticker);
  // The ticker moves one pixel per millisecond, so 10 ms lower its offset by 10 even with the
  // frame rate hidden.
  EXPECT_EQ(r.GetTicker().GetOffset(), offset - 10) << "the ticker still runs";

  r.SetNoFps(0);
  // Mode and text have to be set before the first step of the ending, which is where the roll
  // takes its text.
  CProfileNames().SetScrollMode(2);
  CProfileNames().SetScrollText(NumberedLines(40));
  r.StartEnding();
  r.StepState();
  ink = Frame();
  EXPECT_FALSE(ink.roll) << "a new roll starts below its rectangle";
  // At 25 ms per pixel this lifts the roll by 100 pixels, well inside the 300 pixel rectangle; 40
  // lines keep it far from its end.
  now += 25 * 100;
  r.StepState();
  ink = Frame();
  EXPECT_TRUE(ink.roll) << "the staff roll has risen into view";
  EXPECT_FALSE(ink.fps);
  EXPECT_FALSE(ink.ticker);
}

}  // namespace
