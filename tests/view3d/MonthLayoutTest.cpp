// The month's facts, its glyph items in their order, and the slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "view3d/GlyphSlots.h"
#include "view3d/MonthGlyphs.h"

namespace {

// A failed month check is recorded but does not stop the helper, since the ASSERT macros cannot be
// used in a function that returns a value.
std::vector<MonthGlyphItem> ItemsOf(int year, int month) {
  int first = 0, days = 0;
  EXPECT_TRUE(GetMonthInfo(year, month, first, days));
  return MonthGlyphItems(year, month, first, days);
}

TEST(MonthInfo, WeekdayOfTheFirstAndDayCount) {
  // The weekday runs from 1 for Sunday to 7 for Saturday, so 2022/1, starting on a Saturday, gives
  // 7. The years 100 and 9999 are the outermost accepted ones.
  struct Case {
    int year, month, first, days;
  } cases[] = {
      {2022, 1, 7, 31},                                      // Saturday
      {2026, 12, 3, 31},                                     // Tuesday
      {2000, 2, 3, 29},                                      // divisible by 400
      {1900, 2, 5, 28},                                      // divisible by 100 only
      {2024, 2, 5, 29},  {2023, 2, 4, 28}, {100, 1, 6, 31},  // proleptic Gregorian
      {9999, 12, 4, 31}, {2025, 4, 3, 30},
  };
  for (const Case& c : cases) {
    int first = -5, days = -5;
    ASSERT_TRUE(GetMonthInfo(c.year, c.month, first, days)) << c.year << "/" << c.month;
    EXPECT_EQ(first, c.first) << c.year << "/" << c.month;
    EXPECT_EQ(days, c.days) << c.year << "/" << c.month;
  }
}

TEST(MonthInfo, RejectsYearsAndMonthsOutsideTheRangeWithoutWriting) {
  const int rejected[][2] = {{99, 12}, {10000, 1}, {2000, 0}, {2000, 13}, {-1, 5}};
  for (const auto& r : rejected) {
    // -5 is neither a weekday nor a day count, so any write by the rejected call would show.
    int first = -5, days = -5;
    EXPECT_FALSE(GetMonthInfo(r[0], r[1], first, days)) << r[0] << "/" << r[1];
    EXPECT_EQ(first, -5);
    EXPECT_EQ(days, -5);
  }
}

TEST(MonthGlyphItems, ThirtyOneDaysFromASaturdayEndAtTheLastDayPosition) {
  const auto items = ItemsOf(2022, 1);
  // Day 1 at day position 6 (units slot 13), day 31 at position 36 (slots 72, 73).
  EXPECT_EQ(items.front(), (MonthGlyphItem{1, 13, 1}));
  // Each item is the digit, its slot and its day. Day 10 stands at position 7 + 10 - 2 = 15, so
  // its tens go to slot 30 and its units to slot 31, next to each other in the list.
  const std::vector<MonthGlyphItem> day10 = {{1, 30, 10}, {0, 31, 10}};
  EXPECT_TRUE(std::search(items.begin(), items.end(), day10.begin(), day10.end()) != items.end());
  const std::vector<MonthGlyphItem> tail = {{3, 72, 31},  {1, 73, 31},                             // the last day
                                            {2, 74, 0},   {0, 75, 0},   {2, 76, 0},   {2, 77, 0},  // 2022
                                            {1, 79, 0},                                            // January: no tens
                                            {10, 100, 0}, {11, 101, 0}, {12, 102, 0}, {13, 103, 0},
                                            {14, 104, 0}, {15, 105, 0}, {16, 106, 0}};
  // Must stop the test when the list is too short, because stepping back by the tail's length
  // would then leave the vector.
  ASSERT_GE(items.size(), tail.size());
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), items.end() - static_cast<long>(tail.size())));
  // 31 units digits, 22 tens digits for days 10 to 31, four year digits, one month digit and the
  // seven items in slots 100 to 106: 65 in all.
  EXPECT_EQ(items.size(), 31u + 22u + 4u + 1u + 7u);
}

TEST(MonthGlyphItems, YearDigitsAlwaysFourWithLeadingZeros) {
  struct Case {
    int year;
    int digits[4];
  } cases[] = {{100, {0, 1, 0, 0}}, {9999, {9, 9, 9, 9}}, {2001, {2, 0, 0, 1}}, {1234, {1, 2, 3, 4}}};
  for (const Case& c : cases) {
    // A year slot that gets no item stays at -1 and so cannot be mistaken for a leading zero.
    std::vector<int> shown(4, -1);
    for (const MonthGlyphItem& item : ItemsOf(c.year, 6))
      if (item.link >= 74 && item.link <= 77) {
        EXPECT_EQ(item.day, 0);
        shown[static_cast<std::size_t>(item.link - 74)] = item.Number;
      }
    EXPECT_EQ(shown, std::vector<int>(c.digits, c.digits + 4)) << c.year;
  }
}

TEST(MonthGlyphItems, MonthTensSlotOnlyFromOctober) {
  for (int month = 1; month <= 12; ++month) {
    std::vector<MonthGlyphItem> monthItems;
    for (const MonthGlyphItem& item : ItemsOf(2026, month))
      if (item.link == 78 || item.link == 79) monthItems.push_back(item);
    std::vector<MonthGlyphItem> expected;
    // October gives 1 in slot 78 and 0 in slot 79, so a zero in the units is still placed. January
    // to September leave slot 78 out altogether.
    if (month >= 10) expected.push_back({month / 10, 78, 0});
    expected.push_back({month % 10, 79, 0});
    EXPECT_EQ(monthItems, expected) << month;
  }
}

TEST(MonthGlyphItems, EveryDayInItsPositionAndNoTensGlyphBelowTen) {
  // All months of two years: each day stands at position first + d - 2, days 1..9
  // have a units glyph only, so link 0 (tens of day position 0) never holds one.
  for (int year : {2026, 2027})
    for (int month = 1; month <= 12; ++month) {
      int first = 0, days = 0;
      ASSERT_TRUE(GetMonthInfo(year, month, first, days));
      std::set<int> links;
      for (const MonthGlyphItem& item : MonthGlyphItems(year, month, first, days)) {
        // Insertion fails on a repeated link, which proves that no two glyphs of a month share a
        // slot.
        EXPECT_TRUE(links.insert(item.link).second) << "slot used twice: " << item.link;
        EXPECT_NE(item.link, 0);
        // Year, month and the slots from 100 on carry day 0 and do not follow the day formula
        // below.
        if (item.day <= 0) continue;
        const int position = first + item.day - 2;
        EXPECT_EQ(item.link / 2, position);
        // Odd links hold units and even links tens. With first = 7, day 31 is at position 36: link
        // 72 shows 3 and link 73 shows 1.
        EXPECT_EQ(item.Number, item.link % 2 == 1 ? item.day % 10 : item.day / 10);
        if (item.day < 10) {
          EXPECT_EQ(item.link % 2, 1);
        }
      }
    }
}

TEST(GlyphSlots, LinksAndPositionsInCreationOrder) {
  const std::vector<int> links = glyphslots::LinksInOrder();
  // Links 0 to 79 come first, then 100 to 106; index 80 therefore holds link 100, and a link
  // cannot be used as an index beyond 79.
  ASSERT_EQ(links.size(), 87u);
  EXPECT_EQ(links[0], 0);
  EXPECT_EQ(links[1], 1);
  EXPECT_EQ(links[73], 73);
  EXPECT_EQ(links[74], 74);
  EXPECT_EQ(links[79], 79);
  EXPECT_EQ(links[80], 100);
  EXPECT_EQ(links[86], 106);
  // Day positions are 7 units apart across and 4.5 down, with units digits 2.5 right of the tens.
  // Link 72 is position 36, so row 5, column 1: x = 7, y = -22.5. Slots 100 to 106 sit above the
  // grid with the same spacing of 7.
  struct Case {
    int link;
    float x, y;
  } cases[] = {{0, 0, 0},        {1, 2.5f, 0},        {13, 44.5f, 0},     {14, 0, -4.5f},
               {72, 7, -22.5f},  {73, 9.5f, -22.5f},  {74, 5, 11.25f},    {77, 12.5f, 11.25f},
               {78, 20, 11.25f}, {79, 22.5f, 11.25f}, {100, 1.25f, 4.5f}, {106, 43.25f, 4.5f}};
  for (const Case& c : cases) {
    // Starting from -1 makes the zero coordinates count as written values.
    D3DVECTOR p{-1, -1, -1};
    ASSERT_TRUE(glyphslots::PositionOf(c.link, p)) << c.link;
    EXPECT_FLOAT_EQ(p.x, c.x) << c.link;
    EXPECT_FLOAT_EQ(p.y, c.y) << c.link;
    EXPECT_FLOAT_EQ(p.z, 0) << c.link;
  }
  D3DVECTOR unused;
  // Links in the gap between 80 and 99 are refused just like those beyond either end.
  for (int link : {-1, 80, 99, 107}) EXPECT_FALSE(glyphslots::PositionOf(link, unused)) << link;
}

}  // namespace
