#pragma once
// The named days of one month: national holidays and the user's own anniversaries
// with the text the ticker shows. The database fills a list on its worker thread
// and posts it; the 3D calendar window takes it over.
#include <string>

#include "platform/OwningList.h"

struct AnivDayItem {
  int month = 0;              // 1..12
  int day = 0;                // day of the month, as the rule names it
  std::string dispName;       // CP932
  int isNationalHoliday = 0;  // nonzero: a national holiday
  int isMyAniversary = 0;     // nonzero: one of the user's own anniversaries
};

// Owns its items: emptying or destroying the list deletes them.
class CMarqueeItemList : public COwningList<AnivDayItem> {
 public:
  CMarqueeItemList() = default;
  ~CMarqueeItemList() override;
};
