// The calendar's turn at a change of year, and the frames after a month change.
#include <gtest/gtest.h>

#include "view3d/MonthCountdown.h"
#include "view3d/YearSpin.h"

namespace {

struct Turn {
  int frames = 0;     // until the turn was over
  int firstSign = 0;  // the sign of the direction's x after the first frame
  D3DVECTOR direction, up;
};

// Steps the spin and moves the scene, as a frame does, until the turn is over.
Turn PlayTurn(CYearSpin& spin, CDirect3DRMFrame& root, CDirect3DRMFrame& calendar, int ms, float rateOverride = 0) {
  if (rateOverride != 0) calendar.SetRotation(0, 1, 0, rateOverride);
  Turn turn;
  while (spin.GetSpin() != 0 && turn.frames < 10000) {
    spin.Step(calendar);
    root.GetInterface()->Move(static_cast<float>(ms));
    ++turn.frames;
    if (turn.frames == 1) {
      D3DVECTOR d, u;
      calendar.GetOrientation(d, u);
      turn.firstSign = d.x > 0 ? 1 : d.x < 0 ? -1 : 0;
    }
  }
  calendar.GetOrientation(turn.direction, turn.up);
  return turn;
}

TEST(YearSpin, OneWholeTurnInTheDirectionOfTheYearChange) {
  struct Case {
    int year, shownYear, spin, ms;
  } cases[] = {{2026, -1, -1, 16}, {2000, 2001, 1, 16}, {2001, 2000, -1, 16}, {2001, 2000, -1, 40}, {9999, 100, -1, 7}};
  for (const Case& c : cases) {
    CDirect3DRMFrame root, calendar;
    root.Create(nullptr);
    calendar.Create(&root);
    CYearSpin spin;
    ASSERT_TRUE(spin.Start(c.year, c.shownYear, calendar));
    EXPECT_EQ(spin.GetSpin(), c.spin);
    const Turn turn = PlayTurn(spin, root, calendar, c.ms);
    // One turn takes 1800 ms; it ends in the first frame past it whose z no longer grows.
    const int turnFrames = static_cast<int>(1800 / c.ms);
    EXPECT_GE(turn.frames, turnFrames) << c.year << " from " << c.shownYear;
    EXPECT_LE(turn.frames, turnFrames + 3) << c.year << " from " << c.shownYear;
    EXPECT_EQ(turn.firstSign, c.spin) << "+1 turns +z towards +x";
    EXPECT_FLOAT_EQ(turn.direction.z, 1.0f);
    EXPECT_FLOAT_EQ(turn.direction.x, 0.0f);
    EXPECT_FLOAT_EQ(turn.up.y, 1.0f);
    rm::Vector axis;
    float theta = 1;
    calendar.GetInterface()->GetRotation(nullptr, &axis, &theta);
    EXPECT_EQ(theta, 0.0f) << "stopped";
  }
}

TEST(YearSpin, TheSameYearDoesNotTurnAndATurnTheWrongWayEndsAtOnce) {
  CDirect3DRMFrame root, calendar;
  root.Create(nullptr);
  calendar.Create(&root);
  CYearSpin spin;
  EXPECT_FALSE(spin.Start(2001, 2001, calendar));
  EXPECT_EQ(spin.GetSpin(), 0);
  // The sign is what finds the half turn: a frame turning against it looks
  // half-turned after its first move and ends two frames after that.
  ASSERT_TRUE(spin.Start(2000, 2001, calendar));
  const Turn wrong = PlayTurn(spin, root, calendar, 16, -CYearSpin::kRate);
  EXPECT_LE(wrong.frames, 4);
  EXPECT_FLOAT_EQ(wrong.direction.z, 1.0f);
}

TEST(YearSpin, AYearChangeDuringATurnStartsItAgainTheNewWay) {
  CDirect3DRMFrame root, calendar;
  root.Create(nullptr);
  calendar.Create(&root);
  CYearSpin spin;
  ASSERT_TRUE(spin.Start(2001, 2000, calendar));
  for (int i = 0; i < 70; ++i) {
    spin.Step(calendar);
    root.GetInterface()->Move(16);
  }
  ASSERT_EQ(spin.GetSpin(), -2);
  ASSERT_TRUE(spin.Start(2000, 2001, calendar));
  EXPECT_EQ(spin.GetSpin(), 1);
  const Turn turn = PlayTurn(spin, root, calendar, 16);
  EXPECT_GT(turn.frames, 20);
  EXPECT_FLOAT_EQ(turn.direction.z, 1.0f);
}

TEST(MonthCountdown, ColoursNamedDaysAndPictureInTheir20th34thAnd44thFramesAndRestarts) {
  using Event = CMonthCountdown::Event;
  CMonthCountdown countdown;
  EXPECT_EQ(countdown.Step(), Event::None) << "idle";
  EXPECT_EQ(countdown.Get(), 0);
  auto eventsOver = [&](int frames) {
    std::vector<std::pair<int, Event>> events;
    for (int frame = 1; frame <= frames; ++frame)
      if (Event e = countdown.Step(); e != Event::None) events.emplace_back(frame, e);
    return events;
  };
  countdown.Restart();
  EXPECT_EQ(eventsOver(100),
            (std::vector<std::pair<int, Event>>{{20, Event::Colour}, {34, Event::NamedDays}, {44, Event::Background}}));
  EXPECT_EQ(countdown.Get(), 0);
  // Restarted in the 30th frame: the earlier month's request and picture are skipped.
  countdown.Restart();
  EXPECT_EQ(eventsOver(30), (std::vector<std::pair<int, Event>>{{20, Event::Colour}}));
  countdown.Restart();
  EXPECT_EQ(eventsOver(100),
            (std::vector<std::pair<int, Event>>{{20, Event::Colour}, {34, Event::NamedDays}, {44, Event::Background}}));
}

}  // namespace
