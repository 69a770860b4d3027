/*
 * Checks adding, reading, changing, deleting and listing calendar rules, which all finish before
 * they return. Results are read back through the same object or, where single columns matter, by
 * SQL straight from the file. Rules come in two forms, a fixed day and a weekday of a week, that
 * share one table row layout, so much of the checking is about what an operation leaves untouched.
 * Failed writes show a message box, collected in boxes; reads and deletions fail silently.
 */
#include <gtest/gtest.h>

#include "platform/Cp932.h"
#include "tests/caldb/CalDbTestEnv.h"

namespace {

using caldbtest::CalDbTest;
using caldbtest::FixedRule;
using caldbtest::WeekdayRule;

std::string Raw(const std::string& path, const std::string& sql) { return lumitest::RawQuery(path, sql); }

// Each kind filters by one flag and ignores the other, so "both" appears under two kinds; only the
// others kind needs both flags off.
TEST_F(CalDbTest, RuleListKindsSelectByTheTwoFlags) {
  ASSERT_TRUE(db->AddRule(FixedRule("neither", 2000, 2010, 1, 1, FALSE, FALSE)));
  ASSERT_TRUE(db->AddRule(FixedRule("holiday", 2000, 2010, 1, 2, TRUE, FALSE)));
  ASSERT_TRUE(db->AddRule(FixedRule("mine", 2000, 2010, 1, 3, FALSE, TRUE)));
  ASSERT_TRUE(db->AddRule(FixedRule("both", 2000, 2010, 1, 4, TRUE, TRUE)));
  using Kind = CCalendarDB::RuleKind;
  struct {
    Kind kind;
    std::vector<int> ids;
  } const cases[] = {
      {Kind::kAll, {1, 2, 3, 4}},
      {Kind::kNationalHolidays, {2, 4}},
      {Kind::kOwnAnniversaries, {3, 4}},
      {Kind::kOthers, {1}},
      // A number outside the kinds (a category index the page never offers) lists all.
      {static_cast<Kind>(4), {1, 2, 3, 4}},
      {static_cast<Kind>(-1), {1, 2, 3, 4}},
  };
  for (const auto& c : cases) EXPECT_EQ(RuleIds(c.kind), c.ids) << "kind " << static_cast<int>(c.kind);

  // One list is filled twice without being emptied: two holidays and then the one rule without
  // flags make three entries.
  CIdNameList list;
  db->GetRuleList(list, Kind::kNationalHolidays);
  db->GetRuleList(list, Kind::kOthers);  // appends to what the list holds
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetAt(0).ruleName, "holiday");
  EXPECT_EQ(list.GetAt(1).ruleName, "both");
  EXPECT_EQ(list.GetAt(2).ruleName, "neither");
  EXPECT_TRUE(boxes.empty());
}

// Fields that belong to the other form are given marker values first; finding them unchanged shows
// that GetRule() did not write them.
TEST_F(CalDbTest, ReadingARuleFillsOnlyTheFieldsOfItsForm) {
  const std::string name = CP932("ソ表示能十予の記念日");  // trail bytes 0x5C
  ASSERT_TRUE(db->AddRule(FixedRule(name, 1990, 2010, 3, 21, TRUE, FALSE)));
  ASSERT_TRUE(db->AddRule(WeekdayRule("weekday", 2000, 0, 1, 2, 2, FALSE, TRUE)));

  CalRule fixed;
  fixed.weekMonth = 77;
  fixed.week = 88;
  fixed.weekday = 99;
  ASSERT_TRUE(db->GetRule(1, fixed));
  EXPECT_EQ(fixed.ruleName, name);
  // FixedRule uses one name for both texts, and both must survive the trip through the database
  // byte for byte.
  EXPECT_EQ(fixed.dispName, name);
  EXPECT_EQ(fixed.yearFrom, 1990);
  EXPECT_EQ(fixed.yearTo, 2010);
  EXPECT_EQ(fixed.fixedMonth, 3);
  EXPECT_EQ(fixed.day, 21);
  EXPECT_EQ(fixed.isFixedDay, TRUE);
  EXPECT_EQ(fixed.isNationalHoliday, TRUE);
  EXPECT_EQ(fixed.isMyAniversary, FALSE);
  EXPECT_EQ(fixed.weekMonth, 77);
  EXPECT_EQ(fixed.week, 88);
  EXPECT_EQ(fixed.weekday, 99);

  CalRule weekday;
  weekday.fixedMonth = 66;
  weekday.day = 55;
  ASSERT_TRUE(db->GetRule(2, weekday));
  EXPECT_EQ(weekday.yearTo, 0);
  EXPECT_EQ(weekday.weekMonth, 1);
  EXPECT_EQ(weekday.week, 2);
  EXPECT_EQ(weekday.weekday, 2);
  EXPECT_EQ(weekday.isFixedDay, FALSE);
  EXPECT_EQ(weekday.isMyAniversary, TRUE);
  EXPECT_EQ(weekday.fixedMonth, 66);
  EXPECT_EQ(weekday.day, 55);

  CalRule missing;
  missing.ruleName = "untouched";
  // Only ids 1 and 2 exist, so this read fails and must leave the caller's record as it was.
  EXPECT_FALSE(db->GetRule(3, missing));
  EXPECT_EQ(missing.ruleName, "untouched");
}

// Switches one row from the weekday form to the fixed form and back. The month column serves both
// forms, while day, week and weekday belong to one form each and keep their old values under the
// other.
TEST_F(CalDbTest, WritingARuleLeavesTheOtherFormsColumnsAlone) {
  ASSERT_TRUE(db->AddRule(WeekdayRule("w", 2000, 2010, 1, 2, 2)));
  // A new row leaves the other form's columns at the table's defaults.
  EXPECT_EQ(Raw(dbPath, "SELECT fDay FROM tblRule WHERE fRuleId = 1"), "0");

  // Weekday form to fixed-day form: month and day written, week and weekday kept.
  ASSERT_TRUE(db->UpdateRule(FixedRule("f", 2001, 2011, 5, 3, TRUE), 1));
  // Week 2 and weekday 2 remain from the first form; the closing 11 is the fixed-day flag and the
  // holiday flag side by side.
  EXPECT_EQ(Raw(dbPath,
                "SELECT fRuleName || ' ' || fYearFrom || '-' || fYearTo || ' ' || fMonth || '/' || "
                "fDay || ' ' || fWeek || ' ' || fWeekOfDay || ' ' || fIsFixedDay || fIsNationalHoliday "
                "FROM tblRule WHERE fRuleId = 1"),
            "f 2001-2011 5/3 2 2 11");

  // And back: the day stays as it was.
  ASSERT_TRUE(db->UpdateRule(WeekdayRule("w2", 2002, 2012, 9, 3, 2), 1));
  // The month is now 9 and the week 3, while the 3 after the slash is still the day of the fixed
  // form.
  EXPECT_EQ(Raw(dbPath,
                "SELECT fMonth || '/' || fDay || ' ' || fWeek || ' ' || fWeekOfDay || ' ' || fIsFixedDay "
                "FROM tblRule WHERE fRuleId = 1"),
            "9/3 3 2 0");
  EXPECT_TRUE(boxes.empty());
}

// Deleting the highest id is the telling case: numbering by the largest id present would hand out
// 3 again, but the new rule gets 4.
TEST_F(CalDbTest, RuleIdsAreNeverReused) {
  for (int day = 1; day <= 3; ++day) ASSERT_TRUE(db->AddRule(FixedRule("r", 2000, 2000, 1, day)));
  db->DeleteRule(3);  // the highest
  db->DeleteRule(1);
  ASSERT_TRUE(db->AddRule(FixedRule("r", 2000, 2000, 1, 9)));
  EXPECT_EQ(RuleIds(), (std::vector<int>{2, 4}));
}

TEST_F(CalDbTest, DeletingAMissingRuleChangesNothing) {
  ASSERT_TRUE(db->AddRule(FixedRule("r", 2000, 2000, 1, 1)));
  db->DeleteRule(42);
  EXPECT_EQ(RuleIds(), (std::vector<int>{1}));
  EXPECT_TRUE(boxes.empty());
}

// An update that finds no row counts as a failure and is shown, unlike a deletion of a missing
// rule, which passes without a box.
TEST_F(CalDbTest, UpdatingAMissingRuleIsShownAndWritesNothing) {
  ASSERT_TRUE(db->AddRule(FixedRule("r", 2000, 2000, 1, 1)));
  EXPECT_FALSE(db->UpdateRule(FixedRule("other", 1999, 1999, 2, 2), 7));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_FALSE(boxes[0].text.empty());
  // One query proves both points: there is still a single row, and its name is still r.
  EXPECT_EQ(Raw(dbPath, "SELECT count(*) || fRuleName FROM tblRule"), "1r");
}

// The file is removed behind the open object. Writes report the engine's error in a box, and none
// of the operations may bring back an empty file.
TEST_F(CalDbTest, WithoutTheDatabaseFileRuleOperationsFailAndCreateNothing) {
  ASSERT_EQ(std::remove(dbPath.c_str()), 0);
  EXPECT_FALSE(db->AddRule(FixedRule("r", 2000, 2000, 1, 1)));
  EXPECT_FALSE(db->UpdateRule(FixedRule("r", 2000, 2000, 1, 1), 1));
  ASSERT_EQ(boxes.size(), 2u);
  for (const MessageBoxCall& box : boxes) {
    EXPECT_EQ(box.type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_NE(box.text.find("unable to open database file"), std::string::npos) << box.text;
  }
  CIdNameList list;
  // Put in beforehand so that a list emptied by the failed read would be noticed.
  list.AddTail(std::make_unique<RuleListItem>());
  db->GetRuleList(list, CCalendarDB::RuleKind::kAll);
  EXPECT_EQ(list.GetCount(), 1);  // kept what it held
  CalRule rule;
  EXPECT_FALSE(db->GetRule(1, rule));
  db->DeleteRule(1);
  EXPECT_EQ(boxes.size(), 2u);  // the other operations are silent
  EXPECT_FALSE(lumitest::FileExists(dbPath));
}

TEST_F(CalDbTest, ALongErrorIsCutOnACharacterBoundary) {
  // The engine's text names the file; a long folder name makes it longer than
  // the 500 bytes a message keeps.
  std::string folder = programDir + "/";
  // The character takes two bytes in CP932, so 300 of them add 600 bytes and push the message past
  // its limit.
  for (int i = 0; i < 300; ++i) folder += CP932("表");
  CModulePath::OverrideForTesting(folder);
  CCalendarDB elsewhere;
  EXPECT_FALSE(elsewhere.AddRule(FixedRule("r", 2000, 2000, 1, 1)));
  ASSERT_EQ(boxes.size(), 1u);
  const std::string& text = boxes[0].text;
  // At most 499 bytes remain. A two-byte character that would straddle the end is dropped whole,
  // which costs one byte more and explains the lower bound of 498.
  EXPECT_LE(text.size(), 499u);
  EXPECT_GE(text.size(), 498u);
  // These bytes are the UTF-8 form of the replacement character, which a conversion puts in place
  // of half a character.
  EXPECT_EQ(cp932::ToUtf8(text).find("\xEF\xBF\xBD"), std::string::npos) << "a split character";
}

}  // namespace
