/*
 * Turns memo hits into row records that the list owns, and turns a chosen row back into a month.
 * AddResults feeds AddResult, which hands each record to the base list as an untyped pointer;
 * GetColumnText, Compare and FreeItemData cast it back. A year of -1 marks the no-hit row, which
 * neither a double click nor GetSelectedYearMonth takes for a month.
 */
#include "caldb/memotools/SearchResultList.h"

#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <cstdio>

#include "platform/Cp932.h"
#include "shared/UserMessages.h"

namespace {

constexpr int kDateColumnWidth = 75;

// 75 pixels hold a date in the small font of the system this list was laid out
// for; in this desktop's font it may not, and a date cut to "2027/03..." names no
// day. The column is as wide as the widest date needs, 75 pixels at least.
int DateColumnWidth(const QTreeView* view) {
  const QFontMetrics metrics(view->font());
  // Digits may differ in width, so the widest stands for all eight. With digits of 9, slashes of 5
  // and margins of 8 pixels the column gets 72 + 10 + 8 = 90; a narrow font that needs 72 still
  // gets 75.
  int digit = 0;
  for (char c = '0'; c <= '9'; ++c) digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
  const int text = 8 * digit + 2 * metrics.horizontalAdvance(QLatin1Char('/'));
  // The margins a cell keeps on either side of its text.
  const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 2;
  return std::max(kDateColumnWidth, text + margins);
}

}  // namespace

// Destroying the window here lets records freed during the call still reach this class's
// FreeItemData; from the base destructor the override would be out of reach.
CSearchResultList::~CSearchResultList() { DestroyWindow(); }

void CSearchResultList::InsertColumns() {
  InsertColumn(0, CP932("日付"), LVCFMT_LEFT, DateColumnWidth(GetView()));
  InsertColumn(1, CP932("内容"), LVCFMT_LEFT, 250);
}

BOOL CSearchResultList::AddResult(const MemoListItem& item) {
  auto row = std::make_unique<SearchResultItem>();
  // The no-hit row keeps the default year and month of -1, whatever negative year came in.
  if (item.year < 0) {
    row->dateText = CP932("該当なし");
    row->memoText = CP932("指定のキーワードではヒットしませんでした。");
  } else {
    char date[40];
    std::snprintf(date, sizeof date, "%04d/%02d/%02d", item.year, item.month, item.day);
    row->year = item.year;
    row->month = item.month;
    row->dateText = date;
    row->memoText = item.memo;
  }
  // Until the insertion succeeds the unique_ptr owns the record, so a refused row is freed on
  // return.
  if (InsertEntry(row.get(), -1, -1) < 0) return FALSE;
  row.release();  // the list owns it now
  return TRUE;
}

void CSearchResultList::AddResults(const CSearchHitList& hits) {
  if (hits.IsEmpty()) {
    MemoListItem none;
    none.year = -1;
    AddResult(none);
  }
  for (const MemoListItem& item : hits) AddResult(item);
}

int CSearchResultList::GetSelectedYearMonth() const {
  // The selection counts from 1, with 0 for none, while item data is indexed from 0.
  int selection = GetSelection();
  if (selection == 0) return -1;
  const auto* row = static_cast<const SearchResultItem*>(GetItemData(selection - 1));
  if (!row || row->year == -1) return -1;
  return row->year * 100 + row->month;
}

int CSearchResultList::Compare(void* record1, void* record2, int column, int flag) {
  // A clear flag swaps the records, which reverses the order. The dates are zero-padded, so
  // comparing them as text sorts by day: "2027/03/09" comes before "2027/03/10".
  const auto* a = static_cast<const SearchResultItem*>(flag ? record1 : record2);
  const auto* b = static_cast<const SearchResultItem*>(flag ? record2 : record1);
  switch (column) {
    case 0:
      return cp932::CompareNoCase(a->dateText, b->dateText);
    case 1:
      return cp932::CompareNoCase(a->memoText, b->memoText);
    default:
      return 0;
  }
}

std::string CSearchResultList::GetColumnText(void* record, int column) {
  const auto* row = static_cast<const SearchResultItem*>(record);
  if (column == 0) return row->dateText;
  if (column == 1) return row->memoText;
  return std::string();
}

// The cast is needed for the delete to run the destructors of the record's strings.
void CSearchResultList::FreeItemData(void* record) { delete static_cast<SearchResultItem*>(record); }

void CSearchResultList::OnClick(const LISTNOTIFY& notify, LRESULT*) { SetHotItem(notify.iItem); }

void CSearchResultList::OnDblClk(const LISTNOTIFY& notify, LRESULT*) {
  // A negative index means that the double click hit no row.
  if (notify.iItem < 0) return;
  const auto* row = static_cast<const SearchResultItem*>(GetItemData(notify.iItem));
  if (!row || row->year == -1) return;
  if (auto* parent = dynamic_cast<CWnd*>(parentWidget())) {
    // March 2027 travels as 202703, the same form that GetSelectedYearMonth returns.
    parent->PostMessage(UM_MEMOLIST_JUMP, static_cast<WPARAM>(row->year * 100 + row->month), 0);
  }
}
