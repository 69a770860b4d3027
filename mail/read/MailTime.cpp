/*
 * Converts between Japan-time calendar fields and a signed 32-bit count of seconds, using plain
 * integer arithmetic and no system time zone. Both directions pass through a day number:
 * FromJapanFields gets it from DaysFromCivil and takes off the nine-hour offset, while JapanFields
 * adds the offset, splits off the whole days and gives them to CivilFromDays. Intermediate values
 * are 64-bit and the range is checked before narrowing.
 */
#include "mail/read/MailTime.h"

#include <limits>

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
long long DaysFromCivil(long long y, long long m, long long d) {
  // Years are counted from March, which puts a leap day at the year's end. 1970-01-01 becomes year
  // 1969, day 306, and the sum 719468 - 719468 gives 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(long long z, int* year, int* month, int* day) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  *year = static_cast<int>(yoe + era * 400 + (m <= 2));
  *month = static_cast<int>(m);
  *day = static_cast<int>(d);
}

long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

bool CMailTime::FromJapanFields(long long year, long long month, long long day, long long hour, long long minute,
                                long long second, CMailTime* out) {
  // Far outside the time type anyway; keeps the arithmetic below from overflowing.
  constexpr long long kLimit = 1000000000LL;
  auto outside = [](long long v) { return v > kLimit || v < -kLimit; };
  if (outside(year) || outside(month) || outside(day) || outside(hour) || outside(minute) || outside(second))
    return false;
  // Months carry into years first, then the day counts from the month's first day.
  const long long m0 = month - 1;
  // Rounding down also handles months below 1: month 0 of 2001 gives m0 = -1, so y = 2000 and m =
  // 12.
  const long long y = year + FloorDiv(m0, 12);
  const long long m = m0 - FloorDiv(m0, 12) * 12 + 1;
  const long long days = DaysFromCivil(y, m, 1) + day - 1;
  const long long t = days * 86400 + hour * 3600 + minute * 60 + second - kJapanOffsetSeconds;
  if (t > std::numeric_limits<std::int32_t>::max() || t < std::numeric_limits<std::int32_t>::min()) return false;
  *out = CMailTime(static_cast<std::int32_t>(t));
  return true;
}

MailDateFields CMailTime::JapanFields() const {
  const long long t = static_cast<long long>(m_seconds) + kJapanOffsetSeconds;
  // Rounding down keeps rest within 0..86399 before 1970 too: t = -1 gives day -1 and 23:59:59.
  const long long days = FloorDiv(t, 86400);
  const long long rest = t - days * 86400;
  MailDateFields f;
  CivilFromDays(days, &f.year, &f.month, &f.day);
  f.hour = static_cast<int>(rest / 3600);
  f.minute = static_cast<int>(rest % 3600 / 60);
  f.second = static_cast<int>(rest % 60);
  return f;
}
