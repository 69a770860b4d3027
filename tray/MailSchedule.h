#pragma once
// The automatic mail-check schedule of the tray manager, without a window: the
// schedule as read from the settings, and the decision, at each tick, whether this
// minute starts the automatic mail check.
//
// A tick takes the minute key (hour * 100 + minute, local time). A minute that was
// acted upon already ends the tick (IsNewMinute). Otherwise Step() decides:
//  - mode 1: the first of the twelve times equal to the key starts a check and
//    marks the minute; no equal time leaves the last minute as it was;
//  - mode 2: every new minute is counted; a check starts when the count is a
//    multiple of the interval (the count starts at -2, so the first check comes at
//    the second minute change after a load, or at the first one with an interval
//    of 1). An interval below 1 counts minutes but starts nothing;
//  - mode 0 and any other value: nothing.
#include <ctime>

class CMailSchedule {
 public:
  static constexpr int kTimes = 12;

  struct Settings {
    int accessMode = 0;
    int intervalMinutes = 60;
    int times[kTimes] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  };

  // A new schedule: the counting starts again.
  void Load(const Settings& settings);
  const Settings& GetSettings() const { return m_settings; }

  bool IsNewMinute(int minuteKey) const { return minuteKey != m_lastMinute; }
  // True when this minute starts the automatic mail check.
  bool Step(int minuteKey);

  int LastMinute() const { return m_lastMinute; }
  int MinuteCounter() const { return m_minuteCounter; }
  // Changes with every load and every step that changed the state: a tick that was
  // interrupted (by a message box) sees whether another tick acted meanwhile.
  unsigned Generation() const { return m_generation; }

  // hour * 100 + minute of a calendar time, in local time.
  static int MinuteKey(std::time_t t);

 private:
  Settings m_settings;
  int m_lastMinute = -1;
  int m_minuteCounter = -2;
  unsigned m_generation = 0;
};
