// The main window's month commands and its small tables, without the window.
#include <gtest/gtest.h>

#include "core/MainCommands.h"
#include "core/MonthArithmetic.h"

namespace {

// Each row applies one command to a month. In the rows, 1010 and 1011 step a year back and
// forward, 1013 and 1014 step a month, and 1012 goes to today from anywhere. The shown range runs
// from 100/1 to 9999/12. A step that would leave it changes nothing, so 1010 from 100/7 stays at
// 100/7 and does not slide to 100/1.
TEST(MonthArithmetic, EachCommandAtTheEdgesOfTheYearsItShows) {
  const YearMonth today{2001, 5};
  struct {
    int command;
    YearMonth from, to;
  } const cases[] = {
      {1012, {100, 1}, {2001, 5}},    {1012, {9999, 12}, {2001, 5}},  {1010, {2001, 5}, {2000, 5}},
      {1010, {100, 7}, {100, 7}},     {1010, {101, 1}, {100, 1}},     {1011, {2001, 5}, {2002, 5}},
      {1011, {9999, 7}, {9999, 7}},   {1011, {9998, 12}, {9999, 12}}, {1013, {2001, 5}, {2001, 4}},
      {1013, {2001, 1}, {2000, 12}},  {1013, {100, 1}, {100, 1}},     {1013, {100, 2}, {100, 1}},
      {1013, {101, 1}, {100, 12}},    {1014, {2001, 5}, {2001, 6}},   {1014, {2001, 12}, {2002, 1}},
      {1014, {9999, 12}, {9999, 12}}, {1014, {9999, 11}, {9999, 12}}, {1014, {9998, 12}, {9999, 1}},
  };
  for (const auto& c : cases) {
    auto command = MonthCommandOf(c.command);
    // A fatal assertion, because the next line dereferences the result.
    ASSERT_TRUE(command) << c.command;
    EXPECT_EQ(ApplyMonthCommand(*command, c.from, today), c.to)
        << c.command << " from " << c.from.year << "/" << c.from.month;
  }
  // 1007 is a toolbar command too, but it moves no month, so it has no mapping.
  EXPECT_FALSE(MonthCommandOf(1007));
  // The year is padded to four digits and the month to two.
  EXPECT_EQ(FormatYearMonth({100, 1}), "0100/01");
  EXPECT_EQ(FormatYearMonth({9999, 12}), "9999/12");
}

TEST(MonthArithmetic, JumpsOutsideTheYearsOrMonthsAreNotTaken) {
  // Year and month are judged separately: 100/0 fails on the month alone, 99/1 on the year alone.
  struct {
    int year, month;
    bool taken;
  } const cases[] = {{99, 1, false}, {2000, 13, false}, {0, 0, false},   {100, 0, false}, {10000, 1, false},
                     {100, 1, true}, {9999, 12, true},  {2001, 5, true}, {-1, -1, false}};
  for (const auto& c : cases) EXPECT_EQ(IsShowableMonth(c.year, c.month), c.taken) << c.year << "/" << c.month;
}

TEST(MainCommandTables, TheKeyboardMenuOpensBesideTheClientCorner) {
  struct {
    // Only (-1, -1) stands for a keyboard request and gives the client corner plus 5 each way,
    // (300, 200) to (305, 205). A single -1, as in (-1, 5), is an ordinary position and passes
    // through.
    POINT requested, expected;
  } const cases[] = {{{-1, -1}, {305, 205}}, {{640, 480}, {640, 480}}, {{-1, 5}, {-1, 5}}};
  for (const auto& c : cases) {
    const POINT p = maincmd::ContextMenuPoint(c.requested, {300, 200});
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
  }
}

TEST(MainCommandTables, TipsOfTheKnownIdsOnly) {
  struct {
    int id;
    // An id without a tip gives 0.
    UINT string;
  } const cases[] = {{1, 119},    {1013, 108}, {1010, 109},  {1014, 110}, {1011, 111},  {1012, 112},
                     {2001, 113}, {1003, 114}, {1007, 1007}, {2, 130},    {1031, 5707}, {3, 3020},
                     {4, 3022},   {1112, 0},   {1115, 0},    {0, 0},      {102, 0}};
  for (const auto& c : cases) EXPECT_EQ(maincmd::ToolTipStringOf(c.id), c.string) << c.id;
}

}  // namespace
