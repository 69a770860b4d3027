// The mail-check schedule: which minutes start the automatic mail check, ticking
// every 20 seconds as the tray manager does, and the schedule as the settings
// store holds it.
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <vector>

#include "core/ProfileNames.h"
#include "platform/Registry.h"
#include "tests/support/TestEnv.h"
#include "tray/MailSchedule.h"
#include "tray/TraymateProfileNames.h"

namespace {

// A local time of a winter day (no daylight-saving change near it).
std::time_t At(int day, int hour, int minute, int second) {
  return lumitest::LocalTime(2026, 1, day, hour, minute, second);
}

// Times are written as hour * 100 + minute, so 730 is 7:30 and 0 is midnight. Slots not given keep
// their default, which counts as empty.
CMailSchedule::Settings Mode1(std::vector<int> times) {
  CMailSchedule::Settings s;
  s.accessMode = 1;
  for (std::size_t i = 0; i < times.size(); ++i) s.times[i] = times[i];
  return s;
}

CMailSchedule::Settings Mode(int mode, int interval) {
  CMailSchedule::Settings s;
  s.accessMode = mode;
  s.intervalMinutes = interval;
  return s;
}

// A change of settings at the moment `at`, while the ticking is under way.
struct Reload {
  std::time_t at;
  CMailSchedule::Settings settings;
};

// Loads at `load`, ticks every 20 seconds until `end` (a reload restarts the
// ticking 20 seconds after it, as it restarts the timer), and returns the minute
// keys at which a check started.
std::vector<int> TickThrough(const CMailSchedule::Settings& settings, std::time_t load, std::time_t end,
                             std::optional<Reload> reload = std::nullopt) {
  CMailSchedule schedule;
  schedule.Load(settings);
  std::vector<int> started;
  // The first tick comes 20 seconds after the load, and one that falls exactly on `end` still
  // counts.
  for (std::time_t t = load + 20; t <= end; t += 20) {
    // The first tick due after the reload is replaced by one 20 seconds after it. With ticks at
    // 10:05:10 and 10:05:30 and a reload at 10:05:20, the next tick is at 10:05:40. A tick at the
    // very moment of the reload still runs with the old settings.
    if (reload && t > reload->at) {
      schedule.Load(reload->settings);
      t = reload->at + 20;
      reload.reset();
    }
    const int key = CMailSchedule::MinuteKey(t);
    // About three ticks fall in each minute. IsNewMinute lets one of them through, so that Step
    // counts minutes and not ticks.
    if (schedule.IsNewMinute(key) && schedule.Step(key)) started.push_back(key);
  }
  return started;
}

// A schedule loaded at `load` and ticked until `end` starts the check at these minutes.
struct StartCase {
  const char* name;
  CMailSchedule::Settings settings;
  std::time_t load, end;
  std::vector<int> started;
};

void ExpectStarts(const std::vector<StartCase>& cases) {
  for (const StartCase& c : cases) EXPECT_EQ(TickThrough(c.settings, c.load, c.end), c.started) << c.name;
}

TEST(MailSchedule, MinutesThatStartTheCheck) {
  ExpectStarts({
      {"two set times", Mode1({730, 1200}), At(15, 7, 0, 0), At(15, 12, 30, 0), {730, 1200}},
      {"only empty slots", Mode1({}), At(15, 0, 0, 5), At(15, 23, 59, 59), {}},
      {"set times across midnight", Mode1({2359, 0, 1}), At(15, 23, 58, 0), At(16, 0, 2, 30), {2359, 0, 1}},
      {"a time listed twice starts once", Mode1({800, 800}), At(15, 7, 59, 0), At(15, 8, 2, 0), {800}},
      {"a set time equal to the minute of the load", Mode1({1000}), At(15, 10, 0, 30), At(15, 10, 3, 0), {1000}},
      {"a set time in the minute of the load, too late for a tick",
       Mode1({1000}),
       At(15, 10, 0, 45),
       At(15, 10, 3, 0),
       {}},
      {"every 60 minutes from 10:05:10", Mode(2, 60), At(15, 10, 5, 10), At(15, 11, 10, 0), {1006, 1106}},
      {"every minute starts at the first tick",
       Mode(2, 1),
       At(15, 10, 5, 10),
       At(15, 10, 8, 10),
       {1005, 1006, 1007, 1008}},
      {"every 2 minutes across midnight", Mode(2, 2), At(15, 23, 57, 30), At(16, 0, 3, 0), {2358, 0, 2}},
      {"a load just before a minute change", Mode(2, 3), At(15, 10, 0, 50), At(15, 10, 8, 10), {1002, 1005, 1008}},
      {"interval 0 from a hand-edited store", Mode(2, 0), At(15, 10, 0, 0), At(15, 10, 10, 0), {}},
      {"negative interval", Mode(2, -5), At(15, 10, 0, 0), At(15, 10, 10, 0), {}},
      {"mode 0", Mode(0, 1), At(15, 10, 0, 0), At(15, 11, 0, 0), {}},
      {"unknown mode", Mode(3, 1), At(15, 10, 0, 0), At(15, 11, 0, 0), {}},
  });
}

// The times of day are the users' local clock: 00:05 in Asia/Tokyo is 15:05 UTC
// of the day before.
TEST(MailSchedule, TimesOfDayAreLocalAroundMidnightInTheUsersZone) {
  lumitest::ScopedTimeZone tokyo;
  const auto at = [](int day, int hour, int minute, int second) {
    return lumitest::LocalTime(2026, 12, day, hour, minute, second);
  };
  ExpectStarts({
      {"set times on both sides of midnight", Mode1({2355, 5, 900}), at(31, 23, 50, 0), at(32, 0, 10, 0), {2355, 5}},
      {"a set time just after midnight", Mode1({0}), at(15, 23, 59, 30), at(16, 0, 1, 0), {0}},
      {"every 10 minutes across midnight", Mode(2, 10), at(15, 23, 41, 50), at(16, 0, 14, 0), {2343, 2353, 3, 13}},
  });
  EXPECT_EQ(CMailSchedule::MinuteKey(at(16, 0, 5, 0)), 5);
}

TEST(MailSchedule, AChangeWhileWaitingRestartsTheCounting) {
  struct Case {
    const char* name;
    CMailSchedule::Settings first;
    std::time_t load, end;
    Reload reload;
    std::vector<int> started;
  };
  // In the first case the tick at 10:05:40 is the first minute of the new count, so checks follow
  // at 10:06 and 10:11. In the third, the load forgets the last minute, so 10:00 counts as new at
  // 10:00:50 and starts a second check.
  const Case cases[] = {
      // Without the change the checks would come at 10:03 and 10:08; the counting
      // begins again at the change.
      {"same interval",
       Mode(2, 5),
       At(15, 10, 2, 10),
       At(15, 10, 12, 0),
       {At(15, 10, 5, 20), Mode(2, 5)},
       {1003, 1006, 1011}},
      {"interval to set times",
       Mode(2, 1),
       At(15, 10, 0, 10),
       At(15, 10, 9, 0),
       {At(15, 10, 2, 30), Mode1({1005})},
       {1000, 1001, 1002, 1005}},
      // A set time that is the current minute starts another check after a change
      // in that minute.
      {"set time in the minute of the change",
       Mode1({1000}),
       At(15, 10, 0, 0),
       At(15, 10, 3, 0),
       {At(15, 10, 0, 30), Mode1({1000})},
       {1000, 1000}},
      {"switched off",
       Mode(2, 1),
       At(15, 10, 0, 10),
       At(15, 10, 9, 0),
       {At(15, 10, 2, 30), Mode(0, 1)},
       {1000, 1001, 1002}},
  };
  for (const Case& c : cases) EXPECT_EQ(TickThrough(c.first, c.load, c.end, c.reload), c.started) << c.name;
}

// A caller can keep the number and compare it later: a step that acts and a load both change it,
// and a step that does nothing leaves it.
TEST(MailSchedule, GenerationTellsWhetherAnotherTickActed) {
  CMailSchedule s;
  s.Load(Mode1({1000}));
  unsigned g = s.Generation();
  EXPECT_FALSE(s.Step(959));  // mode 1 outside a set time changes nothing
  EXPECT_EQ(s.Generation(), g);
  // A step that did nothing does not record its minute either.
  EXPECT_EQ(s.LastMinute(), -1);
  EXPECT_TRUE(s.Step(1000));
  EXPECT_NE(s.Generation(), g);
  // Step itself records the minute it acted in.
  EXPECT_FALSE(s.IsNewMinute(1000));
  g = s.Generation();
  s.Load(Mode(2, 5));
  EXPECT_NE(s.Generation(), g);
  EXPECT_EQ(s.LastMinute(), -1);
  // The count starts below zero, which is what puts the first check of a longer interval in the
  // second minute.
  EXPECT_EQ(s.MinuteCounter(), -2);
}

TEST(TraymateSettings, ReadsTheScheduleTheMainProgramWrites) {
  CTraymateProfileNames names;
  // Filled with 9 to show that an empty store yields defaults and does not leave the caller's
  // values.
  int mode = 9, interval = 9, times[12];
  names.GetEmailSchedule(&mode, &interval, times);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(interval, 60);
  for (int t : times) EXPECT_EQ(t, -1);

  EmailScheduleSettings written;
  written.accessMode = 1;
  written.intervalMinutes = 480;
  // Slot i holds hour i, minute 2 * i, so slot 11 is 1122. Every third slot is empty, which shows
  // that gaps keep their position.
  for (int i = 0; i < 12; ++i) written.times[i] = i % 3 == 0 ? -1 : i * 100 + 2 * i;
  written.displayDialog = 0;
  // Written by the main program's class and read by the tray's, so both have to agree on names and
  // formats.
  CProfileNames().SetEmailSchedule(written);
  names.GetEmailSchedule(&mode, &interval, times);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(interval, 480);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(times[i], written.times[i]) << i;
  EXPECT_EQ(names.SectionName(CTraymateProfileNames::secTraymateWnd), "TraymateWnd");
}

TEST(TraymateSettings, WindowRectangleIsSixteenBytesOfEdges) {
  CTraymateProfileNames names;
  RECT r{1, 2, 3, 4};
  EXPECT_FALSE(names.LoadWindowRect(130, &r));
  // A failed load leaves the caller's rectangle alone.
  EXPECT_EQ(r, (RECT{1, 2, 3, 4}));

  names.SaveWindowRect(130, RECT{-1200, 40, 300, 0x12345});
  auto bytes = registry::GetBinary("TraymateWnd", "wndid130");
  ASSERT_TRUE(bytes);
  // Left, top, right and bottom as 32-bit little-endian numbers: -1200 is 0xFFFFFB50 and so begins
  // with 0x50, 0xFB, and 300 is 0x12C, stored as 0x2C, 0x01.
  const std::vector<std::uint8_t> expected = {0x50, 0xFB, 0xFF, 0xFF, 40,   0,    0,    0,
                                              0x2C, 0x01, 0,    0,    0x45, 0x23, 0x01, 0};
  EXPECT_EQ(*bytes, expected);
  ASSERT_TRUE(names.LoadWindowRect(130, &r));
  EXPECT_EQ(r, (RECT{-1200, 40, 300, 0x12345}));
  EXPECT_FALSE(names.LoadWindowRect(131, &r));

  // A value of another length is ignored.
  for (std::size_t n : {0u, 15u, 17u, 32u}) {
    // Lengths next to 16 and its double, so neither a longer value nor a multiple is cut down and
    // used.
    registry::SetBinary("TraymateWnd", "wndid130", std::vector<std::uint8_t>(n, 1));
    EXPECT_FALSE(names.LoadWindowRect(130, &r)) << n;
  }
  // A number is refused as well, even one equal to the expected length; the value has to be
  // binary.
  registry::SetDword("TraymateWnd", "wndid130", 16);
  EXPECT_FALSE(names.LoadWindowRect(130, &r));
}

}  // namespace
