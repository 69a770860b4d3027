#pragma once
// The date of a mail: a calendar time (seconds since 1970-01-01 00:00 UTC, in the
// signed 32-bit range of the system's time type), shown in Japan time (+0900)
// whatever the machine's own time zone is.
#include <cstdint>

struct MailDateFields {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class CMailTime {
 public:
  // 2000-01-01 00:00:00 in Japan time: what a mail without a usable Date shows.
  CMailTime() = default;
  explicit CMailTime(std::int32_t seconds) : m_seconds(seconds) {}

  // The instant of these Japan-time fields; fields out of range carry into the
  // next ones as a calendar does (hour 30 is 06:00 of the next day, day 0 the last
  // day of the month before). False when the instant does not fit the time type.
  static bool FromJapanFields(long long year, long long month, long long day, long long hour, long long minute,
                              long long second, CMailTime* out);

  std::int32_t GetTime() const { return m_seconds; }
  MailDateFields JapanFields() const;

  friend bool operator==(CMailTime a, CMailTime b) { return a.m_seconds == b.m_seconds; }
  friend bool operator<(CMailTime a, CMailTime b) { return a.m_seconds < b.m_seconds; }

  static constexpr int kJapanOffsetSeconds = 9 * 3600;

 private:
  std::int32_t m_seconds = 946684800 - kJapanOffsetSeconds;
};
