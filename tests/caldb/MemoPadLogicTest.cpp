// The memo pad's behaviour without its window, against the real database file and
// workers: the pad's requests, the replies, the refusals while the database is
// busy, and the text kept when a write fails.
#include <gtest/gtest.h>

#include "caldb/memotools/MemoPadLogic.h"
#include "platform/Cp932.h"
#include "tests/caldb/CalDbTestEnv.h"

namespace {

using caldbtest::CalDbTest;
using caldbtest::PumpUntil;
using Mode = CMemoPadLogic::Mode;
using Kind = CMemoPadLogic::EditKind;

// The pad's window as far as the replies go: each reply goes to the logic.
class PadWindow : public CWnd {
 public:
  explicit PadWindow(CCalendarDB& db) : logic(db, nullptr) {
    CreateHandle();
    logic.SetReplyWindow(GetSafeHwnd());
    Route<DayMemoRequest>(UM_DAYMEMOS_READY, &CMemoPadLogic::OnDayMemosReady);
    Route<GetMemoRequest>(UM_MEMO_READY, &CMemoPadLogic::OnMemoReady);
    Route<AddMemoRequest>(UM_MEMO_ADDED, &CMemoPadLogic::OnMemoAdded);
    Route<UpdateMemoRequest>(UM_MEMO_UPDATED, &CMemoPadLogic::OnMemoUpdated);
    Route<DeleteMemoRequest>(UM_MEMO_DELETED, &CMemoPadLogic::OnMemoDeleted);
  }
  template <class T>
  void Route(UINT msg, unsigned (CMemoPadLogic::*fn)(const T*)) {
    OnMessage(msg, [this, fn](WPARAM w, LPARAM) {
      std::unique_ptr<T> record(reinterpret_cast<T*>(w));
      (logic.*fn)(record.get());
      ++replies;
      return LRESULT(0);
    });
  }
  // Waits until the lamp is off (every outstanding request answered).
  bool Settle() {
    return PumpUntil([this] { return !logic.IsBusy(); });
  }
  CMemoPadLogic logic;
  int replies = 0;
};

class MemoPadLogicTest : public CalDbTest {
 protected:
  void SetUp() override {
    CalDbTest::SetUp();
    pad = std::make_unique<PadWindow>(*db);
  }
  void TearDown() override {
    pad.reset();
    CalDbTest::TearDown();
  }
  CMemoPadLogic& L() { return pad->logic; }
  // Adds a memo through the pad (New, Save) and waits for the reply.
  void AddThroughPad(const std::string& text) {
    L().New();
    ASSERT_NE(L().Save(text), 0u);
    ASSERT_TRUE(pad->Settle());
  }
  std::string Count() { return lumitest::RawQuery(dbPath, "SELECT count(*) FROM tblMemo"); }
  // Holds the database semaphore as another memo worker would.
  std::unique_ptr<CNamedSemaphore> Busy() {
    auto lock = std::make_unique<CNamedSemaphore>(CCalendarDB::kSemaphoreName);
    EXPECT_TRUE(lock->TryAcquire());
    return lock;
  }
  std::unique_ptr<PadWindow> pad;
};

TEST_F(MemoPadLogicTest, PagingThroughADateAndDeletingItsLastMemo) {
  L().SetDate(2001, 2, 3);
  EXPECT_TRUE(L().IsBusy());
  EXPECT_TRUE(L().IsWaiting());
  EXPECT_EQ(L().Index(), -1);
  EXPECT_EQ(L().CaptionText(), CP932("2001年 02月 03日"));
  ASSERT_TRUE(pad->Settle());
  EXPECT_EQ(L().PageText(), "No memo ");
  EXPECT_FALSE(L().IsWaiting());
  // Without memos Delete, Modify, previous and next do nothing.
  int before = pad->replies;
  EXPECT_EQ(L().Delete() | L().Modify() | L().Previous() | L().Next(), 0u);
  EXPECT_FALSE(L().IsBusy());
  EXPECT_EQ(L().GetMode(), Mode::View);

  AddThroughPad("one");
  AddThroughPad("two\r\nlines");
  AddThroughPad("three");
  EXPECT_EQ(pad->replies, before + 3);
  EXPECT_EQ(L().PageText(), "page 3/3 ");  // a new memo is the last page
  EXPECT_EQ(L().MemoText(), "three");

  // Picked again: the first page.
  pad->logic.SetDate(2001, 2, 4);
  ASSERT_TRUE(pad->Settle());
  pad->logic.SetDate(2001, 2, 3);
  ASSERT_TRUE(pad->Settle());
  EXPECT_EQ(L().PageText(), "page 1/3 ");
  EXPECT_EQ(L().MemoText(), "one");
  L().Next();
  EXPECT_EQ(L().MemoText(), "one") << "the text changes with the reply";
  ASSERT_TRUE(pad->Settle());
  EXPECT_EQ(L().MemoText(), "two\r\nlines");
  L().Next();
  ASSERT_TRUE(pad->Settle());
  EXPECT_EQ(L().PageText(), "page 3/3 ");
  EXPECT_EQ(L().Next(), 0u);
  EXPECT_FALSE(L().IsBusy()) << "no further page";

  L().Delete();
  ASSERT_TRUE(pad->Settle());
  EXPECT_EQ(L().PageText(), "page 2/2 ");
  EXPECT_EQ(L().MemoText(), "two\r\nlines");
  L().Previous();
  ASSERT_TRUE(pad->Settle());
  L().Delete();  // the first: the one after it is shown next
  ASSERT_TRUE(pad->Settle());
  EXPECT_EQ(L().PageText(), "page 1/1 ");
  EXPECT_EQ(L().MemoText(), "two\r\nlines");
  L().Delete();
  ASSERT_TRUE(pad->Settle());
  EXPECT_EQ(L().PageText(), "No memo ");
  EXPECT_EQ(Count(), "0");
}

TEST_F(MemoPadLogicTest, PickingTheShownDayAgainDoesNotReloadIt) {
  L().SetDate(2001, 2, 3);
  ASSERT_TRUE(pad->Settle());
  int replies = pad->replies;
  EXPECT_EQ(L().SetDate(2001, 2, 3), 0u);
  EXPECT_FALSE(L().IsBusy());
  caldbtest::PumpFor(30);
  EXPECT_EQ(pad->replies, replies);
}

// Commands given while the database is busy change nothing; Modify, Save and
// Delete are ignored while the pad's own request is outstanding.
TEST_F(MemoPadLogicTest, RefusedAndPendingCommandsChangeNothing) {
  L().SetDate(2001, 2, 3);
  ASSERT_TRUE(pad->Settle());
  AddThroughPad("one");
  AddThroughPad("two");
  L().Previous();
  ASSERT_TRUE(pad->Settle());  // page 1 of 2, "one"

  struct Case {
    const char* name;
    std::function<unsigned(CMemoPadLogic&)> command;
  };
  const Case commands[] = {
      {"date", [](CMemoPadLogic& l) { return l.SetDate(2001, 2, 4); }},
      {"next", [](CMemoPadLogic& l) { return l.Next(); }},
      {"delete", [](CMemoPadLogic& l) { return l.Delete(); }},
      {"modify-save", [](CMemoPadLogic& l) { return l.Modify() | l.Save("x"); }},
      {"new-save", [](CMemoPadLogic& l) { return l.New() | l.Save("typed"); }},
  };
  for (const Case& c : commands) {
    auto lock = Busy();
    c.command(L());
    EXPECT_FALSE(L().IsBusy()) << c.name;
    EXPECT_EQ(L().PageText(), "page 1/2 ") << c.name;
    EXPECT_EQ(L().MemoText(), "one") << c.name;
    EXPECT_EQ(L().CaptionText(), CP932("2001年 02月 03日")) << c.name;
    if (L().GetMode() == Mode::Edit) {
      // A refused save keeps the pad in edit mode with the text.
      EXPECT_NE(std::string(c.name).find("save"), std::string::npos);
      L().Cancel();
    }
  }
  EXPECT_EQ(Count(), "2");

  // While the pad's next page is on its way, Modify, Save and Delete do nothing
  // (the index already names the next memo, the text is still the first's).
  L().Next();
  ASSERT_TRUE(L().IsBusy());
  EXPECT_EQ(L().Index(), 1);
  EXPECT_EQ(L().Modify(), 0u);
  EXPECT_EQ(L().Delete(), 0u);
  L().New();
  EXPECT_EQ(L().Save("typed"), 0u);
  EXPECT_EQ(L().GetMode(), Mode::Edit);
  ASSERT_TRUE(pad->Settle());
  L().Cancel();
  EXPECT_EQ(Count(), "2");
  EXPECT_EQ(L().MemoText(), "two");
}

TEST_F(MemoPadLogicTest, AChangeWritesTheLoadedMemoEvenAfterTheDateMoved) {
  L().SetDate(2001, 2, 3);
  ASSERT_TRUE(pad->Settle());
  AddThroughPad("old text");
  int id = L().ShownMemoId();
  L().Modify();
  EXPECT_EQ(L().GetMode(), Mode::Edit);
  EXPECT_EQ(L().GetEditKind(), Kind::Modify);
  EXPECT_EQ(L().EditorText(), "old text");
  // Another day is picked during the edit: the pad stays in edit mode.
  L().SetDate(2001, 2, 9);
  ASSERT_TRUE(pad->Settle());
  EXPECT_EQ(L().GetMode(), Mode::Edit);
  EXPECT_EQ(L().CaptionText(), CP932("2001年 02月 09日"));
  ASSERT_NE(L().Save("new text"), 0u);
  ASSERT_TRUE(pad->Settle());
  EXPECT_EQ(
      lumitest::RawQuery(dbPath, "SELECT fMemo || '@' || fDay FROM tblMemo WHERE fMemoId = " + std::to_string(id)),
      "new text@3");
  EXPECT_EQ(Count(), "1");
  EXPECT_EQ(L().PageText(), "No memo ") << "the new date's page is untouched";
  EXPECT_EQ(L().MemoText(), "");

  // A new memo begun on one date and saved after another pick belongs to the
  // date shown when it is saved.
  L().New();
  L().SetDate(2001, 2, 10);
  ASSERT_TRUE(pad->Settle());
  ASSERT_NE(L().Save("for the tenth"), 0u);
  ASSERT_TRUE(pad->Settle());
  EXPECT_EQ(lumitest::RawQuery(dbPath, "SELECT fDay FROM tblMemo WHERE fMemo = 'for the tenth'"), "10");
  EXPECT_EQ(L().PageText(), "page 1/1 ");
}

TEST_F(MemoPadLogicTest, AFailedWriteGivesTheTypedTextBack) {
  L().SetDate(2001, 2, 3);
  ASSERT_TRUE(pad->Settle());
  AddThroughPad("memo");
  int id = L().ShownMemoId();

  // The memo is deleted by someone else while it is being changed.
  L().Modify();
  lumitest::RawQuery(dbPath, "DELETE FROM tblMemo WHERE fMemoId = " + std::to_string(id));
  ASSERT_NE(L().Save("my change"), 0u);
  EXPECT_EQ(L().GetMode(), Mode::View);
  EXPECT_EQ(L().EditorText(), "");
  ASSERT_TRUE(pad->Settle());
  EXPECT_EQ(L().GetMode(), Mode::Edit);
  EXPECT_EQ(L().EditorText(), "my change");
  EXPECT_EQ(L().PageText(), "No memo ");
  L().Cancel();

  // An add to a database that has gone.
  L().New();
  ASSERT_EQ(std::remove(dbPath.c_str()), 0);
  ASSERT_NE(L().Save(CP932("消えない\r\nメモ")), 0u);
  ASSERT_TRUE(pad->Settle());
  EXPECT_EQ(L().GetMode(), Mode::Edit);
  EXPECT_EQ(L().GetEditKind(), Kind::New);
  EXPECT_EQ(L().EditorText(), CP932("消えない\r\nメモ"));
}

TEST_F(MemoPadLogicTest, AFailedReadClearsThePad) {
  L().SetDate(2001, 2, 3);
  ASSERT_TRUE(pad->Settle());
  AddThroughPad("a");
  AddThroughPad("b");
  L().Previous();
  ASSERT_TRUE(pad->Settle());
  lumitest::RawQuery(dbPath, "DELETE FROM tblMemo");
  L().Next();
  ASSERT_TRUE(pad->Settle());
  EXPECT_EQ(L().PageText(), "No memo ");
  EXPECT_EQ(L().MemoText(), "");
  EXPECT_EQ(L().Modify() | L().Delete() | L().Next(), 0u);
}

TEST_F(MemoPadLogicTest, SavingAnEmptyTextDoesNothing) {
  L().SetDate(2001, 2, 3);
  ASSERT_TRUE(pad->Settle());
  L().New();
  EXPECT_EQ(L().Save(""), 0u);
  EXPECT_EQ(L().GetMode(), Mode::Edit);
  EXPECT_FALSE(L().IsBusy());
  EXPECT_NE(L().Cancel(), 0u);
  EXPECT_EQ(L().GetMode(), Mode::View);
  EXPECT_EQ(Count(), "0");
}

}  // namespace
