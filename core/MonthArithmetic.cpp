/*
 * Works out month steps as plain values, with no window or clock: a command id becomes a
 * MonthCommand, which is applied to the shown month, and the caller passes in today's date.
 */
#include "core/MonthArithmetic.h"

#include <algorithm>
#include <cstdio>

YearMonth ApplyMonthCommand(MonthCommand command, YearMonth shown, YearMonth today) {
  YearMonth next = shown;
  switch (command) {
    case MonthCommand::ThisMonth:
      return today;
    case MonthCommand::PrevYear:
      // Only the year is clamped and the month is kept: 100/5 stays 100/5, while 101/5 gives
      // 100/5.
      next.year = std::max(kFirstYear, shown.year - 1);
      break;
    case MonthCommand::NextYear:
      next.year = std::min(kLastYear, shown.year + 1);
      break;
    case MonthCommand::PrevMonth:
      if (shown.month > 1) {
        next.month = shown.month - 1;
      } else if (shown.year > kFirstYear) {
        // January steps back into December, so 2001/1 gives 2000/12. At 100/1 neither branch
        // applies and next remains the shown month.
        next = {shown.year - 1, 12};
      }
      break;
    case MonthCommand::NextMonth:
      if (shown.month < 12) {
        next.month = shown.month + 1;
      } else if (shown.year < kLastYear) {
        // The mirror case: 2000/12 gives 2001/1, and 9999/12 stays.
        next = {shown.year + 1, 1};
      }
      break;
  }
  return next;
}

std::optional<MonthCommand> MonthCommandOf(int commandId) {
  switch (commandId) {
    case 1012:
      return MonthCommand::ThisMonth;
    case 1010:
      return MonthCommand::PrevYear;
    case 1011:
      return MonthCommand::NextYear;
    case 1013:
      return MonthCommand::PrevMonth;
    case 1014:
      return MonthCommand::NextMonth;
    default:
      return std::nullopt;
  }
}

bool IsShowableMonth(int year, int month) {
  return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12;
}

std::string FormatYearMonth(YearMonth ym) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d", ym.year, ym.month);
  return text;
}
