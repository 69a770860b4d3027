// The frames that every memo and list request runs in: the database semaphore,
// the worker threads and the replies, with probe records and lists whose work
// the tests control.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "platform/db/DaoException.h"
#include "tests/caldb/CalDbTestEnv.h"

namespace {

using caldbtest::CalDbTest;
using caldbtest::LockHolder;
using caldbtest::PumpUntil;
using caldbtest::ReplyWindow;

// Memo and list probes answer with this same message, so a test tells the replies apart by the
// window that receives them.
constexpr UINT UM_PROBE = WM_USER + 3900;

// Counts live instances so that a test can see a leaked record. The declared copy constructor
// suppresses an implicit move, so a moved holder counts as a copy too: 1 becomes 2, then 1 again
// once the source dies. Atomic because records are also destroyed on worker threads.
struct Counted {
  static inline std::atomic<int> alive{0};
  Counted() { ++alive; }
  Counted(const Counted&) { ++alive; }
  ~Counted() { --alive; }
};

// The tests set just hWnd and value; dbPath and lock are left for StartMemoRequest to fill.
struct ProbeRequest {
  std::string dbPath;
  HWND hWnd = nullptr;
  int value = 0;
  DbLock lock;
  Counted counted;
};

// dbPath stays empty unless the query copies it from its request, which lets a test see what path
// the list worker was given.
struct ProbeList {
  Counted counted;
  std::string dbPath;
};

// Work that runs until the test lets it go.
class Gate {
 public:
  // Sets entered before blocking, so a test that sees it true knows the work is running and cannot
  // finish yet. A promise gives out its future once, so one Gate serves a single Wait; an Open
  // that comes first is kept and Wait then returns at once.
  void Wait() {
    entered = true;
    m_open.get_future().wait();
  }
  void Open() { m_open.set_value(); }
  std::atomic<bool> entered{false};

 private:
  std::promise<void> m_open;
};

class FrameDb : public CCalendarDB {
 public:
  BOOL Memo(HWND hWnd, int value, MemoWork<ProbeRequest> work) {
    auto request = std::make_unique<ProbeRequest>();
    request->hWnd = hWnd;
    request->value = value;
    return StartMemoRequest<ProbeRequest>(std::move(request), UM_PROBE, std::move(work));
  }
  BOOL List(HWND hWnd, ListQuery<ProbeList, AnivDayRequest> query) {
    auto request = std::make_unique<AnivDayRequest>();
    request->hWnd = hWnd;
    return StartListRequest<ProbeList, AnivDayRequest>(std::move(request), UM_PROBE, std::move(query));
  }
  // Counts attempts, refused ones included. With refuseThreads set, body is dropped without having
  // run.
  bool StartWorker(std::function<void()> body) override {
    ++started;
    return refuseThreads ? false : CCalendarDB::StartWorker(std::move(body));
  }
  std::atomic<int> started{0};
  bool refuseThreads = false;
};

class FrameTest : public CalDbTest {
 protected:
  std::unique_ptr<CCalendarDB> MakeDb() override { return std::make_unique<FrameDb>(); }
  // The cast is valid because MakeDb creates a FrameDb.
  FrameDb& Db() { return static_cast<FrameDb&>(*db); }
  // The temporary semaphore dies with the expression, so a successful probe gives the lock back
  // and a request made right after it can still take it.
  static bool LockIsFree() { return CNamedSemaphore(CCalendarDB::kSemaphoreName).TryAcquire(); }
};

TEST_F(FrameTest, AMemoRequestHoldsTheDatabaseUntilItsWorkerIsDone) {
  ReplyWindow<ProbeRequest> wnd(UM_PROBE);
  Gate gate;
  ASSERT_TRUE(Db().Memo(wnd.GetSafeHwnd(), 7, [&](ProbeRequest& r) {
    gate.Wait();
    r.value += 1;
    return true;
  }));
  ASSERT_TRUE(PumpUntil([&] { return gate.entered.load(); }));
  EXPECT_FALSE(LockIsFree());  // taken on this thread, held for the worker
  // Refused at once while it runs: nothing started, nothing answered.
  EXPECT_FALSE(Db().Memo(wnd.GetSafeHwnd(), 8, [](ProbeRequest&) { return true; }));
  // Still 1: the refused request was turned away before it reached StartWorker.
  EXPECT_EQ(Db().started, 1);

  bool freeAtReply = false;
  // Sampled inside the reply handler, since a check made after WaitForReplies would also pass if
  // the lock were released shortly after the reply.
  wnd.onReply = [&](const ReplyWindow<ProbeRequest>::Reply&) { freeAtReply = LockIsFree(); };
  gate.Open();
  ASSERT_TRUE(wnd.WaitForReplies(1));
  ASSERT_NE(wnd.replies[0].payload, nullptr);
  EXPECT_EQ(wnd.replies[0].lParam, 1);
  // 7 as sent, plus the 1 added by the work.
  EXPECT_EQ(wnd.replies[0].payload->value, 8);
  EXPECT_EQ(wnd.replies[0].payload->dbPath, dbPath);
  EXPECT_EQ(wnd.replies[0].payload->lock, nullptr);
  EXPECT_TRUE(freeAtReply) << "the worker releases the lock (taken on another thread) before it replies";

  // The same request after the work has finished is accepted.
  EXPECT_TRUE(Db().Memo(wnd.GetSafeHwnd(), 9, [](ProbeRequest&) { return true; }));
  ASSERT_TRUE(wnd.WaitForReplies(2));
  // Extra pumping gives a stray third reply time to arrive before the count is checked.
  caldbtest::PumpFor(20);
  EXPECT_EQ(wnd.replies.size(), 2u) << "a refused request never answers";
}

TEST_F(FrameTest, AMemoRequestIsRefusedWhileAListWorkerHoldsTheDatabase) {
  ReplyWindow<ProbeList> lists(UM_PROBE);
  Gate gate;
  ASSERT_TRUE(Db().List(lists.GetSafeHwnd(), [&](AnivDayRequest& r, ProbeList& list) {
    gate.Wait();
    list.dbPath = r.dbPath;
  }));
  ASSERT_TRUE(PumpUntil([&] { return gate.entered.load(); }));
  ReplyWindow<ProbeRequest> memos(UM_PROBE);
  EXPECT_FALSE(Db().Memo(memos.GetSafeHwnd(), 1, [](ProbeRequest&) { return true; }));
  EXPECT_EQ(Db().started, 1);
  gate.Open();
  ASSERT_TRUE(lists.WaitForReplies(1));
  ASSERT_NE(lists.replies[0].payload, nullptr);
  EXPECT_EQ(lists.replies[0].payload->dbPath, dbPath);
  // Polled, because the list's reply alone does not show that its lock is already released.
  ASSERT_TRUE(PumpUntil(LockIsFree));
  EXPECT_TRUE(Db().Memo(memos.GetSafeHwnd(), 1, [](ProbeRequest&) { return true; }));
  EXPECT_TRUE(memos.WaitForReplies(1));
}

TEST_F(FrameTest, AnotherProcessHoldingTheDatabaseRefusesMemoRequestsUntilItDies) {
  ReplyWindow<ProbeRequest> wnd(UM_PROBE);
  LockHolder holder;
  ASSERT_TRUE(holder.Holds());
  EXPECT_FALSE(Db().Memo(wnd.GetSafeHwnd(), 1, [](ProbeRequest&) { return true; }));
  EXPECT_EQ(Db().started, 0);
  // No polling follows, so the lock has to be free as soon as Kill returns.
  holder.Kill();  // the kernel frees the lock of a killed holder
  EXPECT_TRUE(Db().Memo(wnd.GetSafeHwnd(), 1, [](ProbeRequest&) { return true; }));
  EXPECT_TRUE(wnd.WaitForReplies(1));
}

TEST_F(FrameTest, AFailedMemoWorkerAnswersZeroAndFreesItsRecord) {
  ReplyWindow<ProbeRequest> wnd(UM_PROBE);
  ASSERT_TRUE(Db().Memo(wnd.GetSafeHwnd(), 1, [](ProbeRequest&) { return false; }));  // a missing row
  ASSERT_TRUE(wnd.WaitForReplies(1));
  // The failure reply may arrive before the lock is free, and the next Memo would then be refused.
  ASSERT_TRUE(PumpUntil(LockIsFree));
  ASSERT_TRUE(Db().Memo(wnd.GetSafeHwnd(), 2, [](ProbeRequest&) -> bool {
    throw CDaoException(CDaoException::kNoCurrentRecord);  // an engine error
  }));
  ASSERT_TRUE(wnd.WaitForReplies(2));
  for (const auto& reply : wnd.replies) {
    EXPECT_EQ(reply.payload, nullptr);
    EXPECT_EQ(reply.lParam, 0);
  }
  // The worker deletes a failed record only after it has posted the reply.
  EXPECT_TRUE(PumpUntil([] { return Counted::alive == 0; }));
  EXPECT_TRUE(PumpUntil(LockIsFree));
}

TEST_F(FrameTest, AReplyToAWindowThatIsGoneFreesWhatItCarries) {
  auto memoWnd = std::make_unique<ReplyWindow<ProbeRequest>>(UM_PROBE);
  auto listWnd = std::make_unique<ReplyWindow<ProbeList>>(UM_PROBE);
  Gate memoGate;
  // The memo goes first because it would be refused if the list already held the database; the
  // list is accepted even while the memo holds it.
  ASSERT_TRUE(Db().Memo(memoWnd->GetSafeHwnd(), 1, [&](ProbeRequest&) {
    memoGate.Wait();
    return true;
  }));
  ASSERT_TRUE(Db().List(listWnd->GetSafeHwnd(), [](AnivDayRequest&, ProbeList&) {}));
  ASSERT_TRUE(PumpUntil([&] { return memoGate.entered.load(); }));
  memoWnd->DestroyWindow();
  listWnd->DestroyWindow();
  memoGate.Open();
  // Both the memo record and the list contain a Counted, so zero means that neither was leaked.
  EXPECT_TRUE(PumpUntil([] { return Counted::alive == 0; }));
  EXPECT_TRUE(PumpUntil(LockIsFree));
}

TEST_F(FrameTest, AWorkerThatCannotStartKeepsNoLockAndAListStillAnswers) {
  Db().refuseThreads = true;
  ReplyWindow<ProbeRequest> memos(UM_PROBE);
  EXPECT_FALSE(Db().Memo(memos.GetSafeHwnd(), 1, [](ProbeRequest&) { return true; }));
  // Checked without polling: no worker exists to release the lock later, so Memo itself must have
  // done so before returning.
  EXPECT_TRUE(LockIsFree());
  EXPECT_EQ(Counted::alive, 0);

  ReplyWindow<ProbeList> lists(UM_PROBE);
  // A list that cannot start returns FALSE and still posts an empty reply, whereas a refused memo
  // reports through its return value alone.
  EXPECT_FALSE(Db().List(lists.GetSafeHwnd(), [](AnivDayRequest&, ProbeList&) {}));
  ReplyWindow<CMarqueeItemList> days(UM_MARQUEE_READY);
  EXPECT_FALSE(db->GetAnivDayList(days.GetSafeHwnd(), 2000, 1));
  ASSERT_TRUE(lists.WaitForReplies(1));
  ASSERT_TRUE(days.WaitForReplies(1));
  EXPECT_EQ(lists.replies[0].payload, nullptr);
  EXPECT_EQ(lists.replies[0].lParam, 0);
  EXPECT_EQ(days.replies[0].payload, nullptr);
  EXPECT_EQ(days.replies[0].lParam, 0);
  EXPECT_TRUE(memos.replies.empty());
}

}  // namespace
