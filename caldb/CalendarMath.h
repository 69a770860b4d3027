#pragma once
// Dates of the calendar: the proleptic Gregorian calendar for any year (the
// calendar shows years 100 to 9999), computed by day numbers, never by the C
// library's time functions (their range and time zones do not fit).
#include <optional>

namespace calmath {

bool IsLeapYear(int year);
// 28..31; 0 for a month outside 1..12.
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);

// Days since 1970-01-01 of a valid date, and back.
long long DayNumber(int year, int month, int day);
struct Date {
  int year = 0;
  int month = 0;
  int day = 0;
  bool operator==(const Date&) const = default;
};
Date DateOfDayNumber(long long dayNumber);

// 1 Sunday .. 7 Saturday, of a valid date.
int DayOfWeek(int year, int month, int day);

// The N-th weekday W (1 Sunday .. 7 Saturday) of a month: walks the days 1..31,
// counting the days that exist and fall on W, and stops at the first day at which
// the count equals N. So N = 0 names day 1 unless day 1 is itself a W, and a W
// outside 1..7 never counts. nullopt when no day is named.
std::optional<int> FindNthWeekday(int year, int month, int n, int weekday);

// The day that a rule names in a year of its range: a fixed-day rule names its
// day as stored (February 30 stays 30); a weekday rule names its N-th weekday.
struct RuleForm {
  bool fixedDay = false;
  int month = 0;
  int day = 0;      // fixed-day form
  int week = 0;     // weekday form: N
  int weekday = 0;  // weekday form: W
};
std::optional<int> DayOfRule(const RuleForm& rule, int year);

}  // namespace calmath
