#pragma once
// The rule record and the rule list of the rule operations.
#include <string>

#include "platform/OwningList.h"
#include "platform/WinTypes.h"

// One rule: a day a year for a range of years, in the fixed-day form (month and
// day) or the weekday form (the N-th weekday of a month). Exactly one form is
// filled in; the fields of the other form are 0.
struct CalRule {
  std::string ruleName;  // fRuleName, CP932: the name the rule page lists
  std::string dispName;  // fDispName, CP932: the name the calendar shows
  int yearFrom = 0;      // fYearFrom
  int yearTo = 0;        // fYearTo; 0 (no last year given) never applies
  int fixedMonth = 0;    // fMonth of the fixed-day form
  int weekMonth = 0;     // fMonth of the weekday form
  int day = 0;           // fDay (fixed-day form)
  int week = 0;          // fWeek: N (weekday form)
  int weekday = 0;       // fWeekOfDay: 1 Sunday .. 7 Saturday (weekday form)
  BOOL isFixedDay = FALSE;
  BOOL isNationalHoliday = FALSE;
  BOOL isMyAniversary = FALSE;
};

struct RuleListItem {
  int ruleId = 0;        // fRuleId
  std::string ruleName;  // fRuleName, CP932
};

// Owns its items, in the order they were appended.
class CIdNameList : public COwningList<RuleListItem> {
 public:
  CIdNameList() = default;
  ~CIdNameList() override;
};
