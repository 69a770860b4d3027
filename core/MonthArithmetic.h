#pragma once
// The month commands of the main calendar window, without the window: the month
// each command shows, within 100/1 .. 9999/12.
#include <optional>
#include <string>

struct YearMonth {
  int year = 0;
  int month = 0;
  bool operator==(const YearMonth&) const = default;
};

enum class MonthCommand { ThisMonth, PrevYear, NextYear, PrevMonth, NextMonth };

inline constexpr int kFirstYear = 100;
inline constexpr int kLastYear = 9999;

// The month a command shows from `shown`; ThisMonth shows `today`. At a bound the
// month stays as it is (and is shown again).
YearMonth ApplyMonthCommand(MonthCommand command, YearMonth shown, YearMonth today);
// The command of a command id (1012, 1010, 1011, 1013, 1014), or none.
std::optional<MonthCommand> MonthCommandOf(int commandId);
// Whether a jump to that month is taken: 100..9999 and 1..12.
bool IsShowableMonth(int year, int month);
// "%04d/%02d", the text of the hidden year-and-month static.
std::string FormatYearMonth(YearMonth ym);
