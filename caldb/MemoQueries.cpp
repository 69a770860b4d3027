// The memo list and the memo search: every memo of the month or the range of years
// is read and filtered by the keyword in the worker; the filter is not part of
// the SQL. The filter looks at the text as the file keeps it, so only the memos
// it lists are converted.
#include "caldb/CalendarDB.h"
#include "caldb/MemoKeyword.h"
#include "caldb/MemoText.h"
#include "platform/db/DaoRecordset.h"
#include "platform/db/DbText.h"

CSearchHitList::~CSearchHitList() = default;

// Sets year and month and leaves the range of years at 0; the worker tells the two kinds of
// request apart by these fields.
BOOL CCalendarDB::GetMonthMemoList(HWND hWnd, int year, int month, const std::string& keyword) {
  auto request = std::make_unique<MemoListRequest>();
  request->hWnd = hWnd;
  request->keyword = keyword;
  request->year = year;
  request->month = month;
  return StartListRequest<CSearchHitList, MemoListRequest>(std::move(request), UM_MEMOLIST_READY,
                                                           &CCalendarDB::Thread_GetMemoList);
}

// Leaves year and month at 0, which sends the shared worker to its range queries.
BOOL CCalendarDB::SearchMemo(HWND hWnd, int yearFrom, int yearTo, const std::string& keyword, BOOL ascending) {
  auto request = std::make_unique<MemoListRequest>();
  request->hWnd = hWnd;
  request->keyword = keyword;
  request->yearFrom = yearFrom;
  request->yearTo = yearTo;
  request->ascending = ascending;
  return StartListRequest<CSearchHitList, MemoListRequest>(std::move(request), UM_MEMOLIST_READY,
                                                           &CCalendarDB::Thread_GetMemoList);
}

void CCalendarDB::Thread_GetMemoList(MemoListRequest& r, CSearchHitList& list) {
  CDaoDatabase db;
  db.Open(r.dbPath);
  CDaoRecordset rs(&db);
  if (r.year != 0 && r.month != 0) {
    rs.Open(
        "SELECT fYear, fMonth, fDay, fMemo FROM tblMemo WHERE fYear = ? AND fMonth = ?"
        " ORDER BY fDay DESC, fMemoId DESC",
        {r.year, r.month});
  } else if (r.ascending) {
    rs.Open(
        "SELECT fYear, fMonth, fDay, fMemo FROM tblMemo WHERE ? <= fYear AND fYear <= ?"
        " ORDER BY fYear, fMonth, fDay, fMemoId",
        {r.yearFrom, r.yearTo});
  } else {
    rs.Open(
        "SELECT fYear, fMonth, fDay, fMemo FROM tblMemo WHERE ? <= fYear AND fYear <= ?"
        " ORDER BY fYear DESC, fMonth DESC, fDay DESC, fMemoId DESC",
        {r.yearFrom, r.yearTo});
  }
  const memokeyword::Filter filter(r.keyword);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    std::string stored = memotext::RemoveLineBreaksUtf8(std::string(rs.GetFieldStored("fMemo")));
    if (!filter.Lists(stored)) continue;
    auto item = std::make_unique<MemoListItem>();
    item->year = rs.GetFieldInt("fYear");
    item->month = rs.GetFieldInt("fMonth");
    item->day = rs.GetFieldInt("fDay");
    item->memo = dbtext::FromStored(stored);
    list.AddTail(std::move(item));
  }
}
