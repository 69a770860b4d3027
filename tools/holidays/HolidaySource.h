#pragma once
// The holiday rules source (caldb/holidays.txt) and the rule rows made from it.
#include <stdexcept>
#include <string>
#include <vector>

namespace holidays {

// One row of tblRule; texts are UTF-8.
struct RuleRow {
  std::string ruleName;
  std::string dispName;
  int yearFrom = 0;
  int yearTo = 0;
  int month = 0;
  int day = 0;
  int week = 0;
  int weekday = 0;
  bool fixedDay = false;
  bool nationalHoliday = true;
  bool myAniversary = false;
};

class SourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the source text and makes the rows: the standing rules in the order of
// the source, then every single-day row (one-off days, equinoxes, substitute and
// citizens' holidays) in date order. Throws SourceError naming the line of a
// malformed entry, or the date when two rows would name the same day.
std::vector<RuleRow> MakeRuleRows(const std::string& sourceText);

// The standard formula of the equinox days (valid 1900-2099): the day in March or
// September.
int VernalEquinoxDay(int year);
int AutumnalEquinoxDay(int year);

}  // namespace holidays
