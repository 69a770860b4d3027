#pragma once
// The calendar database: the file "lumivera.mdb" in the program folder, the named
// semaphore that serialises the memo and list work of every process of the
// program, and every operation on tblMemo and tblRule.
//
// - Memo requests (user-interface thread): tried on the semaphore without waiting;
//   refused at once (FALSE, nothing started, no reply) while other memo or list
//   work runs; otherwise carried out on a worker of their own that answers with a
//   posted message carrying the request record.
// - List requests: never refused; their worker waits for the semaphore and
//   answers with a list.
// - Rule operations: synchronous on the caller's thread, without the semaphore.
// Every operation opens the database anew and closes it when done.
#include <functional>
#include <memory>
#include <string>

#include "shared/UserMessages.h"
#include "caldb/CalRule.h"
#include "caldb/DbRequests.h"
#include "caldb/DbWorkers.h"
#include "caldb/SearchHitList.h"
#include "platform/NamedSemaphore.h"
#include "platform/WinTypes.h"
#include "view3d/marquee/MarqueeItemList.h"

class CCalendarDB {
 public:
  static constexpr const char* kSemaphoreName = "LumiveraDB_Semaphore";
  static constexpr const char* kFileName = "lumivera.mdb";

  // The path comes from the program folder as it is when the object is made.
  CCalendarDB();
  // Waits for the workers still running; a list worker still waiting for the
  // semaphore gives up without a reply.
  virtual ~CCalendarDB();
  CCalendarDB(const CCalendarDB&) = delete;
  CCalendarDB& operator=(const CCalendarDB&) = delete;

  const std::string& GetDbPath() const { return m_dbPath; }  // CP932
  const std::string& GetSemaphoreName() const { return m_semaphore.Name(); }

  // Rule operations. AddRule and UpdateRule take the record over; on a database
  // error they show the engine's text in a message box and return FALSE.
  BOOL AddRule(std::unique_ptr<CalRule> rule);
  // Which rules a list holds; the numbers are the positions of the rule page's
  // category choice.
  enum class RuleKind { kAll = 0, kNationalHolidays = 1, kOwnAnniversaries = 2, kOthers = 3 };
  // Appends the rules of a kind in id order (others: neither a national holiday
  // nor an own anniversary). Stops on an error, with a trace.
  void GetRuleList(CIdNameList& list, RuleKind kind);
  void DeleteRule(int ruleId);  // silent on errors and for a missing row
  // Fills the record from the row; the fields of the other form stay as they were.
  BOOL GetRule(int ruleId, CalRule& rule);
  // Replaces the row's columns of the record's form; a missing row is an error.
  BOOL UpdateRule(std::unique_ptr<CalRule> rule, int ruleId);

  // Memo requests, each answered by a posted message with its record and 1, or 0
  // and 0 on failure (a missing memo is a failure). FALSE: the database is busy
  // (or no worker could be started); nothing happens and no reply follows.
  // Texts are CP932 with CR LF line breaks, as the editor gives them.
  // UM_MEMO_ADDED: the record carries the new memo's id and the caller's text.
  BOOL AddMemo(HWND hWnd, int year, int month, int day, const std::string& text);
  // UM_DAYMEMOS_READY: the date's memo ids in ascending order and the text of the
  // wanted memo (a negative id: the first; empty when it is not among them).
  BOOL GetDayMemoList(HWND hWnd, int year, int month, int day, int wantedMemoId);
  BOOL GetMemo(HWND hWnd, int memoId);                              // UM_MEMO_READY
  BOOL DeleteMemo(HWND hWnd, int memoId, int nextMemoId);           // UM_MEMO_DELETED; next id carried through
  BOOL UpdateMemo(HWND hWnd, int memoId, const std::string& text);  // UM_MEMO_UPDATED
  // The stored text with its line breaks back (the workers' decoder).
  static std::string DecodeMemo(const std::string& stored);

  // List queries, answered with UM_MEMOLIST_READY: a CSearchHitList in wParam and
  // 1 (an empty list is a success), or 0 and 0. They wait for the database and
  // are never refused. The keyword filters the memos' one-line texts; "*" lists
  // every memo.
  // The memos of a month: the latest day first, within a day the latest memo first.
  BOOL GetMonthMemoList(HWND hWnd, int year, int month, const std::string& keyword);
  // The memos of the years yearFrom..yearTo (none when yearFrom > yearTo), by
  // date and memo id, oldest first when ascending is set, else newest first.
  BOOL SearchMemo(HWND hWnd, int yearFrom, int yearTo, const std::string& keyword, BOOL ascending);

  // The named days of a month, answered with UM_MARQUEE_READY: the
  // CMarqueeItemList in wParam and 1, or 0 and 0 on failure. TRUE when a worker
  // was started (when none can be, the failure reply is posted all the same).
  BOOL GetAnivDayList(HWND hWnd, int year, int month);

  // The evaluation of a month's rules into named days, in rule-id order, appended
  // to the list (throws CDaoException). The worker of GetAnivDayList runs it.
  static void ReadAnivDays(const std::string& dbPath, int year, int month, CMarqueeItemList& list);

 protected:
  // Starts a worker thread; false when none could be started. Tests override it.
  virtual bool StartWorker(std::function<void()> body);

  // The frame of the memo requests: takes the semaphore without waiting (FALSE
  // when busy or when no worker could be started; the lock is then free again),
  // fills in the path, the database object (records that have the field) and the
  // held lock, and runs work on a worker. work returns
  // false (or throws) for a failure. The worker releases the lock, then posts
  // replyMsg with the record and 1, or 0 and 0 and frees the record.
  template <class Request>
  using MemoWork = std::function<bool(Request&)>;
  template <class Request>
  BOOL StartMemoRequest(std::unique_ptr<Request> request, UINT replyMsg, MemoWork<Request> work);

  // The frame of the list requests: the worker waits for the semaphore, makes an
  // empty list, runs query on it (a throw discards the partial list), posts
  // replyMsg with the list and 1, or 0 and 0, frees the record and then releases
  // the semaphore. When no worker can be started the failure reply is posted
  // from here and FALSE returned.
  template <class List, class Request>
  using ListQuery = std::function<void(Request&, List&)>;
  template <class List, class Request>
  BOOL StartListRequest(std::unique_ptr<Request> request, UINT replyMsg, ListQuery<List, Request> query);

 private:
  // The query of the named-day worker: the month's rules into the list.
  static void Thread_GetAnivDayList(AnivDayRequest& request, CMarqueeItemList& list);
  // The memo workers: false for a missing memo; engine errors throw.
  static bool Thread_AddMemo(AddMemoRequest& request);
  static bool Thread_GetDayMemoList(DayMemoRequest& request);
  static bool Thread_GetMemo(GetMemoRequest& request);
  static bool Thread_DeleteMemo(DeleteMemoRequest& request);
  static bool Thread_UpdateMemo(UpdateMemoRequest& request);
  // The query of the list worker: the memos of the request that match its keyword.
  static void Thread_GetMemoList(MemoListRequest& request, CSearchHitList& list);

  template <class Request>
  static void RunMemoWorker(Request* request, UINT replyMsg, const MemoWork<Request>& work, const CDbWorkers& workers);
  template <class List, class Request>
  static void RunListWorker(Request* request, UINT replyMsg, const ListQuery<List, Request>& query,
                            const CDbWorkers& workers);

  std::string m_dbPath;
  CNamedSemaphore m_semaphore;
  CDbWorkers m_workers;  // last: its destructor joins the workers first
};

// The program's one database object.
CCalendarDB& GetCalendarDB();

#include "caldb/RequestFrames.h"
