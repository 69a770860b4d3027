/*
 * Checks the calendar arithmetic in two ways: a table of edge cases for the nth-weekday search,
 * and a walk from 0100-01-01 to 9999-12-31 that compares each conversion with a date and weekday
 * the test counts up itself. The walk steps its own date with DaysInMonth, so the month lengths
 * are also pinned by literal values in the last test. Weekdays run from 1 for Sunday to 7 for
 * Saturday, and day number 0 is 1970-01-01.
 */
#include <gtest/gtest.h>

#include <optional>

#include "caldb/CalendarMath.h"

namespace {

using calmath::FindNthWeekday;

constexpr int Sun = 1, Mon = 2, Tue = 3, Thu = 5, Fri = 6, Sat = 7;

struct WeekdayCase {
  int year, month, n, weekday;
  // Empty when no such day exists; the comparison then passes only if the function returns an
  // empty result too.
  std::optional<int> day;
  const char* why;
};

TEST(WeekdayFinder, NamesTheNthWeekdayOfAMonth) {
  const WeekdayCase cases[] = {
      {2000, 1, 2, Mon, 10, "second Monday of January 2000"},
      {2006, 1, 2, Mon, 9, "second Monday of January 2006"},
      {2000, 3, 5, Fri, 31, "a fifth Friday"},
      {2003, 3, 5, Fri, std::nullopt, "March 2003 has four Fridays"},
      {2000, 1, 0, Mon, 1, "week 0: day 1 when day 1 is not the weekday"},
      {2000, 1, 0, Sat, std::nullopt, "week 0: none when day 1 is the weekday (2000-01-01 a Saturday)"},
      {2000, 1, -1, Mon, std::nullopt, "a negative week"},
      {2000, 1, 1, 0, std::nullopt, "weekday 0"},
      {2000, 1, 1, 8, std::nullopt, "weekday 8"},
      {2000, 1, 0, 8, 1, "week 0 with a weekday that never counts: day 1"},
      {2000, 1, 6, Sat, std::nullopt, "no month has six Saturdays"},
      {2000, 2, 5, Tue, 29, "leap February (divisible by 400)"},
      {1900, 2, 5, Thu, std::nullopt, "1900 is not a leap year: no February 29"},
      {2004, 2, 5, Sun, 29, "leap February 2004"},
      {2100, 2, 5, Mon, std::nullopt, "2100 is not a leap year"},
      {100, 1, 1, Fri, 1, "0100-01-01 was a Friday (proleptic Gregorian)"},
      {100, 3, 1, Mon, 1, "100 is not a leap year: March 1 a Monday"},
      {9999, 12, 5, Fri, 31, "9999-12-31 is a Friday"},
      {9999, 12, 5, Sat, std::nullopt, "the last December has four Saturdays"},
      {2000, 13, 1, Mon, std::nullopt, "month 13 forms no date"},
      {2000, 0, 1, Mon, std::nullopt, "month 0 forms no date"},
  };
  for (const WeekdayCase& c : cases) {
    EXPECT_EQ(FindNthWeekday(c.year, c.month, c.n, c.weekday), c.day) << c.why;
  }
}

TEST(CalendarDates, DayNumbersWalkEveryDayFromYear100To9999) {
  long long first = calmath::DayNumber(100, 1, 1);
  long long last = calmath::DayNumber(9999, 12, 31);
  // The walk takes its start number and start weekday from the functions under test, so a constant
  // shift in either would go unnoticed there. These two fixed points rule that out.
  EXPECT_EQ(calmath::DayNumber(1970, 1, 1), 0);
  EXPECT_EQ(calmath::DayOfWeek(2001, 1, 1), Mon);
  int weekday = calmath::DayOfWeek(100, 1, 1);
  calmath::Date expected{100, 1, 1};
  for (long long n = first; n <= last; ++n) {
    calmath::Date d = calmath::DateOfDayNumber(n);
    // ASSERT ends the test at the first wrong day; the loop makes over three million rounds, and
    // one early error could otherwise be reported in each.
    ASSERT_EQ(d, expected) << "day number " << n;
    ASSERT_EQ(calmath::DayNumber(d.year, d.month, d.day), n);
    ASSERT_EQ(calmath::DayOfWeek(d.year, d.month, d.day), weekday);
    // Saturday wraps to Sunday: 7 % 7 + 1 = 1, while 1 % 7 + 1 = 2.
    weekday = weekday % 7 + 1;
    if (++expected.day > calmath::DaysInMonth(expected.year, expected.month)) {
      expected.day = 1;
      if (++expected.month > 12) {
        expected.month = 1;
        ++expected.year;
      }
    }
  }
  // The counter has stepped once past the last day, so the range held exactly as many day numbers
  // as the calendar has days.
  EXPECT_EQ(expected, (calmath::Date{10000, 1, 1}));
}

TEST(CalendarDates, MonthLengthsFollowTheGregorianLeapYears) {
  EXPECT_EQ(calmath::DaysInMonth(2000, 2), 29);
  EXPECT_EQ(calmath::DaysInMonth(1900, 2), 28);
  EXPECT_EQ(calmath::DaysInMonth(2024, 2), 29);
  EXPECT_EQ(calmath::DaysInMonth(2023, 2), 28);
  EXPECT_EQ(calmath::DaysInMonth(2023, 4), 30);
  EXPECT_EQ(calmath::DaysInMonth(2023, 12), 31);
  EXPECT_EQ(calmath::DaysInMonth(2023, 13), 0);
  EXPECT_FALSE(calmath::IsValidDate(2023, 2, 29));
  EXPECT_FALSE(calmath::IsValidDate(2023, 1, 0));
}

}  // namespace
