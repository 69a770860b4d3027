#pragma once
// The answer of the memo list and the memo search: one record per listed memo, in
// the order of the query. The database worker fills a list and posts it; the
// receiver reads the items and deletes the list with them.
#include <string>

#include "platform/OwningList.h"

struct MemoListItem {
  int year = 0;      // fYear
  int month = 0;     // fMonth
  int day = 0;       // fDay
  std::string memo;  // fMemo in one line (line breaks removed), CP932
};

class CSearchHitList : public COwningList<MemoListItem> {
 public:
  CSearchHitList() = default;
  ~CSearchHitList() override;
};
