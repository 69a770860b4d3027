/*
 * Converts dates to day numbers and back with integer arithmetic alone, and derives weekdays and
 * rule days from them. DayOfWeek takes the day number modulo 7, FindNthWeekday tests a month's
 * days through it, and DayOfRule chooses between a stored day and that search. No state is kept
 * between calls.
 */
#include "caldb/CalendarMath.h"

namespace calmath {
namespace {

// Rounds towards minus infinity where / truncates: FloorDiv(-1, 400) is -1, not 0, so the offset
// within an era stays non-negative for early dates.
long long FloorDiv(long long a, long long b) {
  long long q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Must come before the table is indexed; the 0 also makes IsValidDate reject every day of such a
  // month.
  if (month < 1 || month > 12) return 0;
  return (month == 2 && IsLeapYear(year)) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) { return day >= 1 && day <= DaysInMonth(year, month); }

// Counts in 400-year eras of 146097 days, with the year starting in March so that
// the leap day falls at the end of a year.
long long DayNumber(int year, int month, int day) {
  long long y = static_cast<long long>(year) - (month <= 2 ? 1 : 0);
  long long era = FloorDiv(y, 400);
  long long yearOfEra = y - era * 400;                             // 0..399
  long long monthFromMarch = (month + 9) % 12;                     // March = 0
  // The fraction gives the days before the month: 31 for April (1), 61 for May (2).
  long long dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;  // 0..365
  long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;  // 719468: days from 0000-03-01 to 1970-01-01
}

Date DateOfDayNumber(long long dayNumber) {
  long long z = dayNumber + 719468;
  long long era = FloorDiv(z, 146097);
  long long dayOfEra = z - era * 146097;  // 0..146096
  // Takes the leap days out before dividing: the last day, 146096, gives (146096 - 100 + 4 - 1) /
  // 365 = 399, not 400.
  long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  long long monthFromMarch = (5 * dayOfYear + 2) / 153;
  Date d;
  d.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  d.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  d.year = static_cast<int>(yearOfEra + era * 400 + (d.month <= 2 ? 1 : 0));
  return d;
}

int DayOfWeek(int year, int month, int day) {
  // 1970-01-01 was a Thursday (5 in 1 Sunday .. 7 Saturday).
  long long n = DayNumber(year, month, day) + 4;
  return static_cast<int>(n - FloorDiv(n, 7) * 7) + 1;
}

std::optional<int> FindNthWeekday(int year, int month, int n, int weekday) {
  int count = 0;
  for (int j = 1; j <= 31; ++j) {
    // The validity test comes first because DayOfWeek needs a date that exists.
    if (IsValidDate(year, month, j) && DayOfWeek(year, month, j) == weekday) ++count;
    if (count == n) return j;
  }
  return std::nullopt;
}

std::optional<int> DayOfRule(const RuleForm& rule, int year) {
  if (rule.fixedDay) return rule.day;
  return FindNthWeekday(year, rule.month, rule.week, rule.weekday);
}

}  // namespace calmath
