/*
 * Gives calendar database tests a fixture, rule builders and ways to wait for asynchronous
 * replies. CalDbTest points the module path at a fresh folder and makes the database file there
 * before it creates the object under test. Replies arrive as window messages, so a test has to
 * pump the Qt event loop to see them, as NamedDays does through a ReplyWindow.
 */
#pragma once
// The calendar database in a temporary program folder, with a real database file
// made from the schema, message boxes recorded, and windows that collect replies.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "caldb/CalendarDB.h"
#include "platform/MessageBox.h"
#include "tests/support/SemaphoreHolder.h"
#include "platform/Wnd.h"
#include "shared/ModulePath.h"
#include "tests/platform/db/SchemaDatabase.h"
#include "tests/support/TestEnv.h"

namespace caldbtest {

// Pumps the event loop until cond holds or the time is up; whether it holds.
inline bool PumpUntil(const std::function<bool()>& cond, int timeoutMs = 10000) {
  QElapsedTimer t;
  t.start();
  // The condition is tested before the clock, so one that already holds succeeds even with a
  // timeout of 0.
  while (!cond()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

inline void PumpFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A window that takes over what each reply of one message carries.
template <class T>
class ReplyWindow : public CWnd {
 public:
  struct Reply {
    std::unique_ptr<T> payload;
    LPARAM lParam = 0;
  };
  explicit ReplyWindow(UINT msg) {
    CreateHandle();
    OnMessage(msg, [this](WPARAM w, LPARAM l) {
      // wParam carries a raw pointer that the unique_ptr owns from here on, so the payload is
      // freed with its reply; a zero wParam gives an empty payload.
      replies.push_back(Reply{std::unique_ptr<T>(reinterpret_cast<T*>(w)), l});
      // Runs inside the message handler, after the reply is stored. The reference points into the
      // vector, so a later reply may invalidate it.
      if (onReply) onReply(replies.back());
      return LRESULT(0);
    });
  }
  bool WaitForReplies(std::size_t count, int timeoutMs = 10000) {
    // Counts all replies held, not just new ones: with one already there, waiting for the next
    // takes a count of 2.
    return PumpUntil([&] { return replies.size() >= count; }, timeoutMs);
  }
  std::vector<Reply> replies;
  std::function<void(const Reply&)> onReply;
};

// Another process that holds the database semaphore until it is killed.
class LockHolder : public lumitest::SemaphoreHolder {
 public:
  LockHolder() : SemaphoreHolder(CCalendarDB::kSemaphoreName) {}
};

inline std::unique_ptr<CalRule> Rule(const std::string& name, int from, int to, BOOL fixedDay, BOOL national,
                                     BOOL mine) {
  auto r = std::make_unique<CalRule>();
  r->ruleName = name;
  r->dispName = name;
  r->yearFrom = from;
  r->yearTo = to;
  r->isFixedDay = fixedDay;
  r->isNationalHoliday = national;
  r->isMyAniversary = mine;
  return r;
}

inline std::unique_ptr<CalRule> FixedRule(const std::string& name, int from, int to, int month, int day,
                                          BOOL national = FALSE, BOOL mine = FALSE) {
  auto r = Rule(name, from, to, TRUE, national, mine);
  r->fixedMonth = month;
  r->day = day;
  return r;
}

inline std::unique_ptr<CalRule> WeekdayRule(const std::string& name, int from, int to, int month, int week, int weekday,
                                            BOOL national = FALSE, BOOL mine = FALSE) {
  auto r = Rule(name, from, to, FALSE, national, mine);
  r->weekMonth = month;
  r->week = week;
  r->weekday = weekday;
  return r;
}

class CalDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    programDir = lumitest::MakeTempDir("prog");
    CModulePath::OverrideForTesting(programDir);
    dbPath = programDir + "/lumivera.mdb";
    lumitest::MakeSchemaDatabase(dbPath);
    // Answering IDOK here keeps a message box from waiting for a user. The hook captures this
    // fixture, so TearDown has to clear it.
    SetMessageBoxHook([this](const MessageBoxCall& call) {
      boxes.push_back(call);
      return IDOK;
    });
    db = MakeDb();
  }
  void TearDown() override {
    // The database goes first, while the hook and the folder override its destruction might use
    // are still in place.
    db.reset();
    SetMessageBoxHook(nullptr);
    CModulePath::OverrideForTesting("");
  }
  // Called from SetUp, after construction, so a derived fixture's override takes effect.
  virtual std::unique_ptr<CCalendarDB> MakeDb() { return std::make_unique<CCalendarDB>(); }

  std::vector<int> RuleIds(CCalendarDB::RuleKind kind = CCalendarDB::RuleKind::kAll) {
    CIdNameList list;
    db->GetRuleList(list, kind);
    std::vector<int> ids;
    for (const RuleListItem& item : list) ids.push_back(item.ruleId);
    return ids;
  }

  // The named days of a month through the worker; nullptr for a failure reply.
  std::unique_ptr<CMarqueeItemList> NamedDays(int year, int month) {
    ReplyWindow<CMarqueeItemList> wnd(UM_MARQUEE_READY);
    EXPECT_TRUE(db->GetAnivDayList(wnd.GetSafeHwnd(), year, month));
    EXPECT_TRUE(wnd.WaitForReplies(1));
    // EXPECT_TRUE does not stop the test, so a timeout still gets here and must not index an empty
    // vector.
    if (wnd.replies.empty()) return nullptr;
    EXPECT_EQ(wnd.replies[0].lParam, wnd.replies[0].payload ? 1 : 0);
    return std::move(wnd.replies[0].payload);
  }

  std::string programDir;
  std::string dbPath;
  std::vector<MessageBoxCall> boxes;
  std::unique_ptr<CCalendarDB> db;
};

}  // namespace caldbtest
