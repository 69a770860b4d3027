#pragma once
// The rows of the memo search and the memo list: date and text of each memo, or
// the single no-hit row. A double click on a row with a date posts
// UM_MEMOLIST_JUMP (year * 100 + month) to the list's parent window.
#include <string>

#include "caldb/SearchHitList.h"
#include "shared/SortListCtrl.h"

struct SearchResultItem {
  int year = -1;  // -1 on the no-hit row
  int month = -1;
  std::string dateText;  // "%04d/%02d/%02d", or "該当なし" on the no-hit row (CP932)
  std::string memoText;  // the memo in one line, or the no-hit notice (CP932)
};

class CSearchResultList : public CSortListCtrl {
 public:
  explicit CSearchResultList(QWidget* parent = nullptr) : CSortListCtrl(parent) {}
  ~CSearchResultList() override;

  // Column 0 "日付" (75 pixels, or what a whole date needs in the list's font),
  // column 1 "内容" (250 pixels).
  void InsertColumns();
  // Appends the memo as a row; a negative year appends the no-hit row. The item
  // stays the caller's. TRUE when the row was inserted.
  BOOL AddResult(const MemoListItem& item);
  // Appends the rows of a reply: every memo of the hit list in its order, or the
  // no-hit row when it holds none.
  void AddResults(const CSearchHitList& hits);
  // year * 100 + month of the first selected row; -1 without a selection or on
  // the no-hit row.
  int GetSelectedYearMonth() const;

  // Column 0 compares the date texts, column 1 the memo texts, without regard to
  // letter case; flag set: ascending.
  int Compare(void* record1, void* record2, int column, int flag) override;
  std::string GetColumnText(void* record, int column) override;
  void FreeItemData(void* record) override;
  void SaveColumns() override {}
  void OnClick(const LISTNOTIFY& notify, LRESULT* result) override;
  void OnRClick(const LISTNOTIFY&, LRESULT*) override {}
  void OnDblClk(const LISTNOTIFY& notify, LRESULT* result) override;
  void OnEndLabelEdit(const LISTNOTIFY&, LRESULT*) override {}  // a label edit changes no row
};
