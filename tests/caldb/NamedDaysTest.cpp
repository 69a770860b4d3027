/*
 * Checks which days the stored rules name in a month, and how the requests for such lists share
 * the database with rule writes, other processes and a closing database object. Rules go in
 * through the fixture's db; lists come back as messages to a ReplyWindow, so a test has to pump
 * messages before it can read them. A list request waits for the database semaphore instead of
 * being refused. A failed one still answers, with a null list, whereas one cut short by the end of
 * its database object does not.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "tests/caldb/CalDbTestEnv.h"

namespace {

using caldbtest::CalDbTest;
using caldbtest::FixedRule;
using caldbtest::LockHolder;
using caldbtest::ReplyWindow;
using caldbtest::WeekdayRule;

// Weekdays count from Sunday as 1.
constexpr int Mon = 2, Fri = 6, Sat = 7;

// (day, display name, holiday flag, anniversary flag) of each named day, in list order.
using Day = std::tuple<int, std::string, int, int>;

// Flattens a list into comparable tuples. A wrong month is reported but does not stop the
// conversion.
std::vector<Day> Days(const CMarqueeItemList& list, int month) {
  std::vector<Day> days;
  for (const AnivDayItem& item : list) {
    EXPECT_EQ(item.month, month);
    days.emplace_back(item.day, item.dispName, item.isNationalHoliday, item.isMyAniversary);
  }
  return days;
}

// All rules are stored once and each case then reads one month, so a case also proves that the
// other rules stay silent there. Ids follow the order of adding, which is the order expected in
// the lists.
TEST_F(CalDbTest, RulesNameTheirDaysWithinTheirYearsInRuleIdOrder) {
  ASSERT_TRUE(db->AddRule(FixedRule("equinox", 1990, 2010, 3, 21, TRUE)));
  // January 2000 opens on a Saturday, so its Mondays are the 3rd and the 10th, and the second one
  // gives day 10.
  ASSERT_TRUE(db->AddRule(WeekdayRule("2nd Monday", 1900, 9999, 1, 2, Mon, TRUE)));
  ASSERT_TRUE(db->AddRule(WeekdayRule("5th Friday", 1900, 9999, 3, 5, Fri, FALSE, TRUE)));
  // In the months tried, week 0 gives day 1 if the month opens on another weekday and nothing if
  // it opens on the one asked for: May 2001 opens on a Tuesday and gets day 1, May 2000 opens on a
  // Monday and gets none.
  ASSERT_TRUE(db->AddRule(WeekdayRule("week 0 Monday", 1900, 9999, 5, 0, Mon)));
  ASSERT_TRUE(db->AddRule(WeekdayRule("week 0 Saturday", 1900, 9999, 1, 0, Sat)));
  ASSERT_TRUE(db->AddRule(WeekdayRule("weekday 9", 1900, 9999, 5, 1, 9)));
  ASSERT_TRUE(db->AddRule(FixedRule("Feb 30", 2000, 2000, 2, 30)));
  ASSERT_TRUE(db->AddRule(FixedRule("no last year", 2000, 0, 6, 1)));
  // Added before "early" on purpose of the order check: July 2000 lists the 20th ahead of the 5th,
  // by rule id and not by day.
  ASSERT_TRUE(db->AddRule(FixedRule("late", 2000, 2000, 7, 20, FALSE, TRUE)));
  ASSERT_TRUE(db->AddRule(FixedRule("early", 2000, 2000, 7, 5)));
  ASSERT_TRUE(db->AddRule(FixedRule("same day", 2000, 2000, 7, 5, TRUE)));
  ASSERT_TRUE(db->AddRule(FixedRule("first year", 100, 100, 12, 31)));
  ASSERT_TRUE(db->AddRule(WeekdayRule("last year", 9999, 9999, 12, 5, Fri)));

  struct {
    int year, month;
    std::vector<Day> days;
  } const cases[] = {
      {2000, 3, {{21, "equinox", 1, 0}, {31, "5th Friday", 0, 1}}},
      {1990, 3, {{21, "equinox", 1, 0}, {30, "5th Friday", 0, 1}}},  // first year of the range
      {2010, 3, {{21, "equinox", 1, 0}}},                            // last year of the range
      {1989, 3, {{31, "5th Friday", 0, 1}}},
      {2011, 3, {}},                       // neither: the range ended and March 2011 has four Fridays
      {2003, 3, {{21, "equinox", 1, 0}}},  // March 2003 has four Fridays
      {2000, 4, {}},
      {2000, 1, {{10, "2nd Monday", 1, 0}}},  // 2000-01-01 is a Saturday: no week-0 Saturday
      {2006, 1, {{9, "2nd Monday", 1, 0}, {1, "week 0 Saturday", 0, 0}}},
      {2000, 5, {}},  // 2000-05-01 is a Monday: no day for week 0; weekday 9 never counts
      {2001, 5, {{1, "week 0 Monday", 0, 0}}},
      {2000, 2, {{30, "Feb 30", 0, 0}}},  // the day as stored
      {2000, 6, {}},                      // last year 0 never applies
      {2000, 7, {{20, "late", 0, 1}, {5, "early", 0, 0}, {5, "same day", 1, 0}}},
      {100, 12, {{31, "first year", 0, 0}}},
      {9999, 12, {{31, "last year", 0, 0}}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CMarqueeItemList> list = NamedDays(c.year, c.month);
    // A month without named days answers with an empty list; null would mean that the evaluation
    // failed.
    ASSERT_TRUE(list) << c.year << "-" << c.month;
    EXPECT_EQ(Days(*list, c.month), c.days) << c.year << "-" << c.month;
  }
}

// The file is removed after db was set up, so only the worker meets the failure. Its answer is a
// null list with 0, and the missing file must not be created by the attempt.
TEST_F(CalDbTest, AFailedEvaluationAnswersZeroAndFreesTheSemaphore) {
  ASSERT_EQ(std::remove(dbPath.c_str()), 0);
  ReplyWindow<CMarqueeItemList> wnd(UM_MARQUEE_READY);
  ASSERT_TRUE(db->GetAnivDayList(wnd.GetSafeHwnd(), 2000, 1));
  ASSERT_TRUE(wnd.WaitForReplies(1));
  EXPECT_EQ(wnd.replies[0].payload, nullptr);
  EXPECT_EQ(wnd.replies[0].lParam, 0);
  EXPECT_FALSE(lumitest::FileExists(dbPath));
  CNamedSemaphore probe(CCalendarDB::kSemaphoreName);
  // Retried while pumping, so the worker may finish after its reply; a semaphore left taken would
  // block later requests.
  EXPECT_TRUE(caldbtest::PumpUntil([&] { return probe.TryAcquire(); }));
}

TEST_F(CalDbTest, ListRequestsMadeTogetherAllAnswer) {
  ASSERT_TRUE(db->AddRule(FixedRule("r", 2000, 2000, 1, 1)));
  ReplyWindow<CMarqueeItemList> wnd(UM_MARQUEE_READY);
  // All eight are accepted before any reply is handled, so they have to take turns at the
  // database.
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(db->GetAnivDayList(wnd.GetSafeHwnd(), 2000, 1));
  ASSERT_TRUE(wnd.WaitForReplies(8));
  for (const auto& reply : wnd.replies) {
    ASSERT_NE(reply.payload, nullptr);
    EXPECT_EQ(reply.payload->GetCount(), 1);
    EXPECT_EQ(reply.lParam, 1);
  }
}

TEST_F(CalDbTest, RuleOperationsRunWhileListWorkersRead) {
  // The rule page writes on its thread without the semaphore while the view's
  // workers read: each waits for the other's lock instead of failing.
  ReplyWindow<CMarqueeItemList> wnd(UM_MARQUEE_READY);
  constexpr int kRounds = 30;
  for (int i = 0; i < kRounds; ++i) {
    ASSERT_TRUE(db->GetAnivDayList(wnd.GetSafeHwnd(), 2000, 1));
    // The day stays within 1 to 28 for each round: round 27 gives 28 and round 28 starts again at
    // 1.
    ASSERT_TRUE(db->AddRule(FixedRule("r" + std::to_string(i), 2000, 2000, 1, i % 28 + 1)));
    CIdNameList list;
    db->GetRuleList(list, CCalendarDB::RuleKind::kAll);
    // Rule operations finish before they return, so the new rule is visible at once even though
    // list workers are still running.
    EXPECT_EQ(list.GetCount(), i + 1);
  }
  ASSERT_TRUE(wnd.WaitForReplies(kRounds));
  // How many rules each list saw depends on timing, so only its success is checked; the full count
  // is read once all workers have answered.
  for (const auto& reply : wnd.replies) EXPECT_NE(reply.payload, nullptr);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(NamedDays(2000, 1)->GetCount(), kRounds);
}

TEST_F(CalDbTest, AListWaitsForAnotherProcessAndAnswersWhenItsHolderIsKilled) {
  ASSERT_TRUE(db->AddRule(FixedRule("r", 2000, 2000, 1, 1)));
  LockHolder holder;
  ASSERT_TRUE(holder.Holds());
  ReplyWindow<CMarqueeItemList> wnd(UM_MARQUEE_READY);
  ASSERT_TRUE(db->GetAnivDayList(wnd.GetSafeHwnd(), 2000, 1));
  // Pumping for a while proves the wait: a reply would have been delivered in this time.
  caldbtest::PumpFor(300);
  EXPECT_TRUE(wnd.replies.empty()) << "answered while another process held the database";
  holder.Kill();
  ASSERT_TRUE(wnd.WaitForReplies(1));
  ASSERT_NE(wnd.replies[0].payload, nullptr);
  EXPECT_EQ(wnd.replies[0].payload->GetCount(), 1);
}

TEST_F(CalDbTest, ADatabaseObjectGoingAwayEndsAWaitingListWithoutAReply) {
  LockHolder holder;
  ASSERT_TRUE(holder.Holds());
  ReplyWindow<CMarqueeItemList> wnd(UM_MARQUEE_READY);
  ASSERT_TRUE(db->GetAnivDayList(wnd.GetSafeHwnd(), 2000, 1));
  // The other process still holds the database here, so the worker could never finish by itself,
  // and the destructor has to end its wait.
  db.reset();  // returns: the waiting worker gives up
  caldbtest::PumpFor(50);
  EXPECT_TRUE(wnd.replies.empty());
}

}  // namespace
