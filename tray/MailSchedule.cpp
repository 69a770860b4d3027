/*
 * Keeps the state behind the automatic mail check: Load resets the count and the last minute, and
 * Step advances them.
 */
#include "tray/MailSchedule.h"

void CMailSchedule::Load(const Settings& settings) {
  m_settings = settings;
  m_lastMinute = -1;
  m_minuteCounter = -2;
  ++m_generation;
}

// Does not test for a repeated minute itself; without IsNewMinute first, mode 2 would count the
// same minute twice.
bool CMailSchedule::Step(int minuteKey) {
  switch (m_settings.accessMode) {
    case 1:
      for (int t : m_settings.times) {
        if (t == minuteKey) {
          m_lastMinute = minuteKey;
          ++m_generation;
          return true;
        }
      }
      return false;
    case 2:
      m_lastMinute = minuteKey;
      ++m_minuteCounter;
      ++m_generation;
      // A hand-edited interval below 1 must not divide by zero; it starts nothing.
      if (m_settings.intervalMinutes < 1) return false;
      // With an interval of 60 the count goes -1, then 0, which starts a check, and next at 60.
      return m_minuteCounter % m_settings.intervalMinutes == 0;
    default:
      return false;
  }
}

int CMailSchedule::MinuteKey(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  return local.tm_hour * 100 + local.tm_min;
}
