#pragma once
// The frames of the memo and list requests (templates of CCalendarDB).
#include <exception>
#include <memory>

#include "caldb/CalendarDB.h"
#include "platform/Trace.h"
#include "platform/Wnd.h"

template <class Request>
BOOL CCalendarDB::StartMemoRequest(std::unique_ptr<Request> request, UINT replyMsg, MemoWork<Request> work) {
  auto lock = std::make_unique<CNamedSemaphore>(m_semaphore.Name());
  if (!lock->TryAcquire()) return FALSE;
  request->dbPath = m_dbPath;
  if constexpr (requires { request->db; }) request->db = this;
  request->lock = std::move(lock);
  // From the start of the thread the worker owns the record.
  Request* record = request.release();
  const CDbWorkers* workers = &m_workers;
  bool started = StartWorker(
      [record, replyMsg, work = std::move(work), workers] { RunMemoWorker(record, replyMsg, work, *workers); });
  if (!started) {
    delete record;  // frees the lock with it
    return FALSE;
  }
  return TRUE;
}

template <class Request>
void CCalendarDB::RunMemoWorker(Request* record, UINT replyMsg, const MemoWork<Request>& work,
                                const CDbWorkers& workers) {
  std::unique_ptr<Request> request(record);
  bool ok = false;
  try {
    ok = work(*request);
  } catch (const std::exception& e) {
    ok = false;  // the requester learns of the failure from the empty reply
    OutputDebugString(std::string("memo worker: ") + e.what() + "\n");
  }
  request->lock.reset();  // released before the reply, so the receiver may ask again at once
  if (workers.IsStopping()) return;
  HWND hWnd = request->hWnd;
  if (ok) {
    PostOwnedMessage(hWnd, replyMsg, std::move(request), 1);
  } else {
    ::PostMessage(hWnd, replyMsg, 0, 0);
  }
}

template <class List, class Request>
BOOL CCalendarDB::StartListRequest(std::unique_ptr<Request> request, UINT replyMsg, ListQuery<List, Request> query) {
  request->dbPath = m_dbPath;
  request->db = this;
  Request* record = request.release();
  const CDbWorkers* workers = &m_workers;
  bool started = StartWorker(
      [record, replyMsg, query = std::move(query), workers] { RunListWorker(record, replyMsg, query, *workers); });
  if (!started) {
    ::PostMessage(record->hWnd, replyMsg, 0, 0);
    delete record;
    return FALSE;
  }
  return TRUE;
}

template <class List, class Request>
void CCalendarDB::RunListWorker(Request* record, UINT replyMsg, const ListQuery<List, Request>& query,
                                const CDbWorkers& workers) {
  std::unique_ptr<Request> request(record);
  CNamedSemaphore lock(request->db->GetSemaphoreName());
  if (!workers.WaitForLock(lock)) {
    if (!workers.IsStopping()) ::PostMessage(request->hWnd, replyMsg, 0, 0);
    return;
  }
  std::unique_ptr<List> list;
  try {
    list = std::make_unique<List>();
    query(*request, *list);
  } catch (const std::exception& e) {
    list.reset();  // the partial list goes
    OutputDebugString(std::string("list worker: ") + e.what() + "\n");
  }
  if (!workers.IsStopping()) {
    if (list) {
      PostOwnedMessage(request->hWnd, replyMsg, std::move(list), 1);
    } else {
      ::PostMessage(request->hWnd, replyMsg, 0, 0);
    }
  }
  request.reset();
  lock.Release();  // after the reply: list work stays serialised until it has answered
}
