// The memo requests through the real database file and the workers: add, the
// memos of a date, read, change, delete, refusals while the database is busy, and
// two processes writing at once.
#include <gtest/gtest.h>

#include <QProcess>

#include <set>

#include "caldb/MemoText.h"
#include "platform/Cp932.h"
#include "tests/caldb/CalDbTestEnv.h"

namespace {

using caldbtest::CalDbTest;
using caldbtest::LockHolder;
using caldbtest::PumpUntil;
using caldbtest::ReplyWindow;

const std::string kSo = "\x83\x5C";  // ソ: its second byte is a backslash

// One reply window per kind of request, so each kind's replies can be counted and read on their
// own. The helpers send a request and block until its reply has come.
class MemoOpsTest : public CalDbTest {
 protected:
  // The reply of one accepted request: the record, or nullptr for a failure reply.
  template <class T>
  std::unique_ptr<T> Await(ReplyWindow<T>& wnd, BOOL accepted) {
    EXPECT_TRUE(accepted);
    if (!accepted) return nullptr;
    // The request was already made when the argument was evaluated, so this count relies on its
    // reply not being recorded yet. Pumping messages between the request and this line would make
    // the wait ask for one reply too many.
    std::size_t before = wnd.replies.size();
    EXPECT_TRUE(wnd.WaitForReplies(before + 1));
    // After a timed-out wait, back() would be the reply of an earlier request, or invalid on an
    // empty list.
    if (wnd.replies.size() <= before) return nullptr;
    auto& reply = wnd.replies.back();
    EXPECT_EQ(reply.lParam, reply.payload ? 1 : 0);
    if (reply.payload) {
      // A delivered record must no longer own the semaphore, or the database would stay locked for
      // as long as the test keeps the record.
      EXPECT_EQ(reply.payload->lock, nullptr);
    }
    // The semaphore is free again once the reply is there.
    EXPECT_TRUE(CNamedSemaphore(CCalendarDB::kSemaphoreName).TryAcquire());
    // The entry stays in the list with an empty payload, so later counts still include it. A test
    // that wants to read the payloads from the list afterwards must not use this helper.
    return std::move(reply.payload);
  }
  // Returns the new memo's id, or -1 when the request failed.
  int Add(int y, int m, int d, const std::string& text) {
    auto r = Await(added, db->AddMemo(added.GetSafeHwnd(), y, m, d, text));
    return r ? r->newMemoId : -1;
  }
  std::unique_ptr<DayMemoRequest> Day(int y, int m, int d, int wanted = -1) {
    return Await(days, db->GetDayMemoList(days.GetSafeHwnd(), y, m, d, wanted));
  }
  // Looks into the file with its own SQL, so the stored form is checked without the decoding done
  // by the read requests.
  std::string Raw(const std::string& sql) { return lumitest::RawQuery(dbPath, sql); }

  ReplyWindow<AddMemoRequest> added{UM_MEMO_ADDED};
  ReplyWindow<DayMemoRequest> days{UM_DAYMEMOS_READY};
  ReplyWindow<GetMemoRequest> read{UM_MEMO_READY};
  ReplyWindow<DeleteMemoRequest> deleted{UM_MEMO_DELETED};
  ReplyWindow<UpdateMemoRequest> updated{UM_MEMO_UPDATED};
};

TEST_F(MemoOpsTest, AMemoIsStoredAsUtf8WithItsLineBreaksAndReadBackExactly) {
  struct {
    std::string typed;    // CP932, as the editor gives it
    std::string rawUtf8;  // what tblMemo holds
  } const cases[] = {
      {"a\r\nb", "a\\nb"},
      {kSo + "n", "\xE3\x82\xBDn"},  // ソ then n: no line break
      {CP932("今日は\r\n晴れ"), "今日は\\n晴れ"},
      {std::string(128, 'x'), std::string(128, 'x')},
  };
  for (const auto& c : cases) {
    auto r = Await(added, db->AddMemo(added.GetSafeHwnd(), 2001, 2, 3, c.typed));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, c.typed);
    EXPECT_EQ(r->encodedText, memotext::Encode(c.typed));
    EXPECT_EQ(Raw("SELECT fMemo FROM tblMemo WHERE fMemoId = " + std::to_string(r->newMemoId)), c.rawUtf8);
    EXPECT_EQ(Raw("SELECT fYear || '-' || fMonth || '-' || fDay FROM tblMemo WHERE fMemoId = " +
                  std::to_string(r->newMemoId)),
              "2001-2-3");
    auto got = Await(read, db->GetMemo(read.GetSafeHwnd(), r->newMemoId));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->text, c.typed);
  }
  // A typed backslash followed by n comes back as a line break.
  int id = Add(2001, 2, 4, "C:\\new");
  // Encoding leaves a typed backslash and n as they are, which is also the stored form of a line
  // break. Reading cannot tell the two apart, so C:\new returns as "C:", a line break and "ew".
  auto got = Await(read, db->GetMemo(read.GetSafeHwnd(), id));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->text, "C:\r\new");
}

TEST_F(MemoOpsTest, TheMemosOfADateComeInIdOrderWithTheWantedText) {
  auto none = Day(2000, 1, 1);
  ASSERT_TRUE(none);  // a date without memos is a success
  EXPECT_TRUE(none->memoIds.empty());
  EXPECT_EQ(none->text, "");

  int a = Add(2000, 1, 1, "first\r\nline");
  // Gets an id between a and b but belongs to the next day, so it must be missing from the list
  // below.
  int other = Add(2000, 1, 2, "another day");
  int b = Add(2000, 1, 1, "second");
  int c = Add(2000, 1, 1, "third");
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  struct {
    int wanted;
    // With -1 the text is that of the first memo. An id from another day, or one that does not
    // exist, still gives the full id list but an empty text.
    std::string text;
  } const cases[] = {{-1, "first\r\nline"}, {b, "second"}, {c, "third"}, {other, ""}, {c + 100, ""}};
  for (const auto& k : cases) {
    auto r = Day(2000, 1, 1, k.wanted);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->memoIds, (std::vector<int>{a, b, c}));
    EXPECT_EQ(r->text, k.text) << k.wanted;
    EXPECT_EQ(r->wantedMemoId, k.wanted);
    EXPECT_EQ(r->year * 10000 + r->month * 100 + r->day, 20000101);
  }
}

TEST_F(MemoOpsTest, ChangeAndDeleteAddressOneMemoAndAMissingOneFails) {
  int a = Add(2000, 5, 5, "keep");
  // This is the highest id in the table. Once it is deleted, numbering by highest id plus one
  // would hand it out again, which the last check of this test would catch.
  int b = Add(2000, 5, 5, "change me");
  auto up = Await(updated, db->UpdateMemo(updated.GetSafeHwnd(), b, "changed\r\n!"));
  ASSERT_TRUE(up);
  EXPECT_EQ(up->text, "changed\r\n!");
  EXPECT_EQ(Raw("SELECT fMemo FROM tblMemo WHERE fMemoId = " + std::to_string(b)), "changed\\n!");

  // The last argument names the memo to show next; it comes back in the reply as nextMemoId.
  auto del = Await(deleted, db->DeleteMemo(deleted.GetSafeHwnd(), b, a));
  ASSERT_TRUE(del);
  EXPECT_EQ(del->memoId, b);
  EXPECT_EQ(del->nextMemoId, a);
  auto r = Day(2000, 5, 5);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->memoIds, std::vector<int>{a});

  // The memo deleted meanwhile: read, change and delete answer 0 and 0 and
  // change nothing.
  EXPECT_EQ(Await(read, db->GetMemo(read.GetSafeHwnd(), b)), nullptr);
  EXPECT_EQ(Await(updated, db->UpdateMemo(updated.GetSafeHwnd(), b, "lost")), nullptr);
  EXPECT_EQ(Await(deleted, db->DeleteMemo(deleted.GetSafeHwnd(), b, -1)), nullptr);
  EXPECT_EQ(Raw("SELECT count(*) || ':' || group_concat(fMemo) FROM tblMemo"), "1:keep");
  // A new memo never takes the id of a deleted one.
  EXPECT_GT(Add(2000, 5, 5, "new"), b);
}

TEST_F(MemoOpsTest, RequestsAreRefusedWhileAnotherProcessHoldsTheDatabase) {
  int id = Add(2000, 1, 1, "x");
  {
    // Holds the database until the end of this block; the query further down runs after the
    // release.
    LockHolder holder;
    ASSERT_TRUE(holder.Holds());
    EXPECT_FALSE(db->AddMemo(added.GetSafeHwnd(), 2000, 1, 1, "y"));
    EXPECT_FALSE(db->GetDayMemoList(days.GetSafeHwnd(), 2000, 1, 1, -1));
    EXPECT_FALSE(db->GetMemo(read.GetSafeHwnd(), id));
    EXPECT_FALSE(db->UpdateMemo(updated.GetSafeHwnd(), id, "z"));
    EXPECT_FALSE(db->DeleteMemo(deleted.GetSafeHwnd(), id, -1));
    // Gives a wrongly sent reply time to arrive, so that the count below would include it.
    caldbtest::PumpFor(50);
  }
  // The single reply belongs to the Add at the start, before the database was held.
  EXPECT_EQ(added.replies.size() + days.replies.size() + read.replies.size() + updated.replies.size() +
                deleted.replies.size(),
            1u);
  EXPECT_EQ(Raw("SELECT count(*) || ':' || group_concat(fMemo) FROM tblMemo"), "1:x");
}

TEST_F(MemoOpsTest, WithoutADatabaseFileEveryAcceptedRequestAnswersZero) {
  ASSERT_EQ(std::remove(dbPath.c_str()), 0);
  // The missing file does not make the request itself fail: it is accepted, and the failure
  // arrives as a reply without a record.
  EXPECT_EQ(Await(added, db->AddMemo(added.GetSafeHwnd(), 2000, 1, 1, "x")), nullptr);
  EXPECT_EQ(Await(days, db->GetDayMemoList(days.GetSafeHwnd(), 2000, 1, 1, -1)), nullptr);
  EXPECT_EQ(Await(read, db->GetMemo(read.GetSafeHwnd(), 1)), nullptr);
  EXPECT_EQ(Await(updated, db->UpdateMemo(updated.GetSafeHwnd(), 1, "x")), nullptr);
  EXPECT_EQ(Await(deleted, db->DeleteMemo(deleted.GetSafeHwnd(), 1, -1)), nullptr);
  // None of the five requests may create a new, empty database in place of the missing one.
  EXPECT_FALSE(lumitest::FileExists(dbPath));
  EXPECT_TRUE(boxes.empty()) << "memo operations show no message";
}

TEST_F(MemoOpsTest, TwoProcessesWritingAtOnceLoseNoMemo) {
  constexpr int kEach = 60;
  const QString writer = QCoreApplication::applicationDirPath() + "/memo_writer";
  QProcess p1, p2;
  // The arguments are the program directory, the number of memos to write and the tag their texts
  // begin with.
  p1.start(writer, {QString::fromStdString(programDir), QString::number(kEach), "one"});
  p2.start(writer, {QString::fromStdString(programDir), QString::number(kEach), "two"});
  // This process writes at the same time.
  int mine = 0;
  for (int i = 0; mine < kEach; ++i) {
    // A refusal is expected here whenever one of the writers holds the database. The same memo is
    // tried again after a short round of events, so mine counts accepted requests only.
    if (!db->AddMemo(added.GetSafeHwnd(), 2002, 2, 2, "here " + std::to_string(mine))) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      continue;
    }
    // Calls the database directly instead of using Add, so the payloads stay in the list for the
    // id check at the end. The list starts empty, hence memo number mine is reply mine + 1.
    ASSERT_TRUE(added.WaitForReplies(static_cast<std::size_t>(mine + 1)));
    ASSERT_TRUE(added.replies.back().payload);
    ++mine;
  }
  for (QProcess* p : {&p1, &p2}) {
    // Either finished while this process pumped its events, or finishing now.
    if (p->state() != QProcess::NotRunning) {
      ASSERT_TRUE(p->waitForFinished(60000));
    }
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    ASSERT_EQ(p->exitStatus(), QProcess::NormalExit);
  }
  EXPECT_EQ(p1.exitCode(), 0) << p1.readAllStandardError().toStdString();
  EXPECT_EQ(p2.exitCode(), 0) << p2.readAllStandardError().toStdString();

  // Three writers with 60 memos each make 180. The distinct count shows that no text was lost, and
  // the plain count below that none was stored twice.
  EXPECT_EQ(Raw("SELECT count(DISTINCT fMemo) FROM tblMemo"), std::to_string(3 * kEach));
  EXPECT_EQ(Raw("SELECT count(*) FROM tblMemo"), std::to_string(3 * kEach));
  for (const char* tag : {"one", "two"}) {
    // The writers store their memos in 2001 and this process in 2002, so the year keeps the groups
    // apart.
    EXPECT_EQ(Raw(std::string("SELECT count(*) FROM tblMemo WHERE fMemo LIKE '") + tag + " %' AND fYear = 2001"),
              std::to_string(kEach));
  }
  std::set<int> ids;
  for (const auto& reply : added.replies) ids.insert(reply.payload->newMemoId);
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(kEach));
}

}  // namespace
