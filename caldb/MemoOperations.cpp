// The memo requests of the memo pad: each tried on the database semaphore without
// waiting and carried out on a worker of its own (see RequestFrames.h).
#include "caldb/CalendarDB.h"
#include "caldb/MemoText.h"
#include "platform/db/DaoRecordset.h"

std::string CCalendarDB::DecodeMemo(const std::string& stored) { return memotext::Decode(stored); }

// The record carries the text twice: the encoded copy goes into the row, the plain one back to the
// receiver. Encoding happens on the caller's thread, before the semaphore is tried.
BOOL CCalendarDB::AddMemo(HWND hWnd, int year, int month, int day, const std::string& text) {
  auto request = std::make_unique<AddMemoRequest>();
  request->hWnd = hWnd;
  request->year = year;
  request->month = month;
  request->day = day;
  request->encodedText = memotext::Encode(text);
  request->text = text;
  return StartMemoRequest<AddMemoRequest>(std::move(request), UM_MEMO_ADDED, &CCalendarDB::Thread_AddMemo);
}

// The date and the wanted id go in; the worker fills memoIds and text of the same record, which
// then travels back as the reply.
BOOL CCalendarDB::GetDayMemoList(HWND hWnd, int year, int month, int day, int wantedMemoId) {
  auto request = std::make_unique<DayMemoRequest>();
  request->hWnd = hWnd;
  request->year = year;
  request->month = month;
  request->day = day;
  request->wantedMemoId = wantedMemoId;
  return StartMemoRequest<DayMemoRequest>(std::move(request), UM_DAYMEMOS_READY, &CCalendarDB::Thread_GetDayMemoList);
}

BOOL CCalendarDB::GetMemo(HWND hWnd, int memoId) {
  auto request = std::make_unique<GetMemoRequest>();
  request->hWnd = hWnd;
  request->memoId = memoId;
  return StartMemoRequest<GetMemoRequest>(std::move(request), UM_MEMO_READY, &CCalendarDB::Thread_GetMemo);
}

BOOL CCalendarDB::DeleteMemo(HWND hWnd, int memoId, int nextMemoId) {
  auto request = std::make_unique<DeleteMemoRequest>();
  request->hWnd = hWnd;
  request->memoId = memoId;
  // The worker never reads this id; it only returns with the reply.
  request->nextMemoId = nextMemoId;
  return StartMemoRequest<DeleteMemoRequest>(std::move(request), UM_MEMO_DELETED, &CCalendarDB::Thread_DeleteMemo);
}

BOOL CCalendarDB::UpdateMemo(HWND hWnd, int memoId, const std::string& text) {
  auto request = std::make_unique<UpdateMemoRequest>();
  request->hWnd = hWnd;
  request->memoId = memoId;
  request->text = text;
  request->encodedText = memotext::Encode(text);
  return StartMemoRequest<UpdateMemoRequest>(std::move(request), UM_MEMO_UPDATED, &CCalendarDB::Thread_UpdateMemo);
}

bool CCalendarDB::Thread_AddMemo(AddMemoRequest& r) {
  CDaoDatabase db;
  db.Open(r.dbPath);
  // Declared after db, so it is destroyed first: when Execute throws, the insert is undone while
  // the database object still exists.
  CDaoTransaction trans(db);
  db.Execute("INSERT INTO tblMemo (fYear, fMonth, fDay, fMemo) VALUES (?, ?, ?, ?)",
             {r.year, r.month, r.day, r.encodedText});
  // Read on the connection that made the insert and before the commit, so a failure here also
  // leaves no row behind.
  r.newMemoId = static_cast<int>(db.GetLastInsertId());
  trans.Commit();
  return true;
}

// A date without memos is a success with no ids and an empty text, unlike the single-memo workers,
// which report a missing row as failure.
bool CCalendarDB::Thread_GetDayMemoList(DayMemoRequest& r) {
  CDaoDatabase db;
  db.Open(r.dbPath);
  CDaoRecordset rs(&db);
  rs.Open("SELECT fMemoId, fMemo FROM tblMemo WHERE fYear = ? AND fMonth = ? AND fDay = ? ORDER BY fMemoId",
          {r.year, r.month, r.day});
  r.memoIds.clear();
  r.text.clear();
  for (; !rs.IsEOF(); rs.MoveNext()) {
    int id = rs.GetFieldInt("fMemoId");
    // For a negative id the test holds only while memoIds is still empty, so the push must stay
    // after it. With ids 4, 7 and 9, wanting -1 takes the text of 4, wanting 7 that of 7, and
    // wanting 5 leaves the text empty.
    bool wanted = r.wantedMemoId < 0 ? r.memoIds.empty() : id == r.wantedMemoId;
    if (wanted) r.text = DecodeMemo(rs.GetFieldText("fMemo"));
    r.memoIds.push_back(id);
  }
  return true;
}

bool CCalendarDB::Thread_GetMemo(GetMemoRequest& r) {
  CDaoDatabase db;
  db.Open(r.dbPath);
  CDaoRecordset rs(&db);
  rs.Open("SELECT fMemo FROM tblMemo WHERE fMemoId = ?", {r.memoId});
  if (rs.IsEOF()) return false;  // the memo is missing
  r.text = DecodeMemo(rs.GetFieldText("fMemo"));
  return true;
}

bool CCalendarDB::Thread_DeleteMemo(DeleteMemoRequest& r) {
  CDaoDatabase db;
  db.Open(r.dbPath);
  CDaoTransaction trans(db);
  // The number of rows affected tells whether the memo existed, so no query is needed beforehand.
  if (db.Execute("DELETE FROM tblMemo WHERE fMemoId = ?", {r.memoId}) == 0) return false;  // rolled back
  trans.Commit();
  return true;
}

// Only the encoded text is written; the caller's text stays in the record as it came, for the
// receiver.
bool CCalendarDB::Thread_UpdateMemo(UpdateMemoRequest& r) {
  CDaoDatabase db;
  db.Open(r.dbPath);
  CDaoTransaction trans(db);
  if (db.Execute("UPDATE tblMemo SET fMemo = ? WHERE fMemoId = ?", {r.encodedText, r.memoId}) == 0) {
    return false;  // the memo is missing: rolled back
  }
  trans.Commit();
  return true;
}
