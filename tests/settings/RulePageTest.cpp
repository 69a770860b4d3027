// The calendar rule page on a real database file: rules added, changed and
// deleted with the page's buttons, and the checks of a rule's form.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "caldb/CalendarDB.h"
#include "platform/Resources.h"
#include "tests/caldb/CalDbTestEnv.h"
#include "tests/platform/db/SchemaDatabase.h"
#include "view3d/MarqueeTicker.h"
#include "tests/settings/SheetFixture.h"

namespace settingstest {
namespace {

// Zero-based tab index, used both to show the rule page and to fetch it with GetPage. It has to
// follow the sheet's tab order: 7 is the eighth tab.
constexpr int kRule = 7;

// Tests drive the page through its controls and check the result with Sql, which goes by the
// file's path and not through db, so it sees what really reached the file. Page, List, Names,
// Type, Weekday and SelectRow all go through the sheet, so OpenRules must run before them.
class RulePageTest : public SheetTest {
 protected:
  // The database file is in place before CCalendarDB is constructed, which is given no path here.
  // The page gets the object before a test can open the sheet.
  void SetUp() override {
    SheetTest::SetUp();
    dbPath = programDir + "/lumivera.mdb";
    lumitest::MakeSchemaDatabase(dbPath);
    db = std::make_unique<CCalendarDB>();
    CCalRulePage::SetDatabaseForTesting(db.get());
  }
  // The reverse of the set-up: the page's plain pointer is cleared first, and the sheet is
  // destroyed while db still exists, so no page outlives the database it was handed.
  void TearDown() override {
    CCalRulePage::SetDatabaseForTesting(nullptr);
    sheet.reset();
    db.reset();
    SheetTest::TearDown();
  }
  CPropertyPage* OpenRules() {
    Open();
    ShowTab(kRule);
    return sheet->GetPage(kRule);
  }
  CPropertyPage* Page() { return sheet->GetPage(kRule); }
  QListWidget* List() { return Page()->GetDlgItemAs<QListWidget>(CCalRulePage::IDC_RULES); }
  QStringList Names() {
    QStringList n;
    for (int i = 0; i < List()->count(); ++i) n << List()->item(i)->text();
    return n;
  }
  // The text is UTF-8 and replaces what the field held, so an empty string clears it.
  void Type(int id, const char* text) { Page()->GetDlgItemAs<QLineEdit>(id)->setText(QString::fromUtf8(text)); }
  // Index 0 stands for no weekday, so the days start at 1; index 2 is Monday.
  void Weekday(int index) { Page()->GetDlgItemAs<QComboBox>(CCalRulePage::IDC_WEEKDAY)->setCurrentIndex(index); }
  void SelectRow(int row) { List()->setCurrentRow(row); }
  std::string Sql(const std::string& q) { return lumitest::RawQuery(dbPath, q); }

  std::string dbPath;
  std::unique_ptr<CCalendarDB> db;
};

TEST_F(RulePageTest, AddsChangesAndDeletesRulesOfTheDatabase) {
  CPropertyPage* page = OpenRules();
  EXPECT_TRUE(Names().isEmpty());
  // With no rule selected and none being entered, the form's fields are disabled.
  EXPECT_FALSE(page->GetDlgItem(CCalRulePage::IDC_RULE_NAME)->isEnabled());

  // A fixed-day rule with no last year.
  Click(page, CCalRulePage::IDC_NEW);
  // The list is locked while a rule is being entered, so the selection cannot move away under the
  // open form.
  EXPECT_FALSE(List()->isEnabled());
  Type(CCalRulePage::IDC_RULE_NAME, "憲法記念日");
  Type(CCalRulePage::IDC_DISP_NAME, "憲法記念日");
  Type(CCalRulePage::IDC_YEAR_FROM, "1948");
  Type(CCalRulePage::IDC_MONTH, "5");
  Type(CCalRulePage::IDC_DAY, "3");
  Click(page, CCalRulePage::IDC_HOLIDAY);
  Click(page, CCalRulePage::IDC_REGISTER);
  // A weekday-form rule: the second Monday of January.
  Click(page, CCalRulePage::IDC_NEW);
  Type(CCalRulePage::IDC_RULE_NAME, "成人の日");
  Type(CCalRulePage::IDC_DISP_NAME, "成人の日");
  Type(CCalRulePage::IDC_YEAR_FROM, "2000");
  Type(CCalRulePage::IDC_YEAR_TO, "2099");
  Type(CCalRulePage::IDC_WEEK_MONTH, "1");
  Type(CCalRulePage::IDC_WEEK, "2");
  Weekday(2);
  Click(page, CCalRulePage::IDC_REGISTER);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Names(), (QStringList{QString::fromUtf8("憲法記念日"), QString::fromUtf8("成人の日")}));
  EXPECT_EQ(Sql("SELECT count(*) FROM tblRule"), "2");
  // The last year was left empty and is stored as 0, not as NULL or an empty string.
  EXPECT_EQ(Sql("SELECT fYearTo FROM tblRule WHERE fRuleName = '" + cp932::ToUtf8(CP932("憲法記念日")) + "'"), "0");

  // Shown, as the page shows a rule.
  SelectRow(1);
  EXPECT_EQ(page->GetDlgItemText(CCalRulePage::IDC_YEAR_FROM), "2000");
  // Months come back padded to two digits, the typed 1 as 01, while the week stays a single digit.
  // The month of the form not in use is shown empty, not as 00.
  EXPECT_EQ(page->GetDlgItemText(CCalRulePage::IDC_WEEK_MONTH), "01");
  EXPECT_EQ(page->GetDlgItemText(CCalRulePage::IDC_WEEK), "2");
  EXPECT_EQ(page->GetDlgItemText(CCalRulePage::IDC_MONTH), "");
  EXPECT_EQ(page->GetDlgItemAs<QComboBox>(CCalRulePage::IDC_WEEKDAY)->currentIndex(), 2);
  SelectRow(0);
  // A stored last year of 0 is shown as four zeros, so the field is no longer empty when the rule
  // is edited below.
  EXPECT_EQ(page->GetDlgItemText(CCalRulePage::IDC_YEAR_TO), "0000");
  EXPECT_EQ(page->GetDlgItemText(CCalRulePage::IDC_MONTH), "05");
  EXPECT_TRUE(page->IsDlgButtonChecked(CCalRulePage::IDC_HOLIDAY));

  // Changed: registering the shown rule again keeps its last year 0.
  Click(page, CCalRulePage::IDC_EDIT);
  Type(CCalRulePage::IDC_DISP_NAME, "憲法の日");
  Click(page, CCalRulePage::IDC_REGISTER);
  EXPECT_TRUE(boxes.empty());
  // The lowest id is the rule registered first. Its 0000 went back through the form as 0 and its
  // day is still 3, and the count below shows that the row was updated, not added again.
  EXPECT_EQ(Sql("SELECT fDispName || '/' || fYearTo || '/' || fDay FROM tblRule ORDER BY fRuleId LIMIT 1"),
            cp932::ToUtf8(CP932("憲法の日")) + "/0/3");
  EXPECT_EQ(Sql("SELECT count(*) FROM tblRule"), "2");

  // The category shows national holidays only.
  auto* category = page->GetDlgItemAs<QComboBox>(CCalRulePage::IDC_CATEGORY);
  category->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so the
  // test emits it to make the page filter its list.
  emit category->activated(1);
  EXPECT_EQ(Names(), (QStringList{QString::fromUtf8("憲法記念日")}));

  // Deleted after Yes.
  SelectRow(0);
  // The answers are used up in order: No leaves both rows, Yes on the second click leaves one.
  boxAnswers = {IDNO, IDYES};
  Click(page, CCalRulePage::IDC_DELETE);
  EXPECT_EQ(Sql("SELECT count(*) FROM tblRule"), "2");
  Click(page, CCalRulePage::IDC_DELETE);
  EXPECT_EQ(Sql("SELECT count(*) FROM tblRule"), "1");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, CP932("本当に削除してよろしいですか？"));
  EXPECT_EQ(boxes[0].type, MB_YESNO | MB_ICONQUESTION);
  // One row is still stored, but it was registered without the holiday mark, so the category
  // filter chosen above keeps it out of the list.
  EXPECT_TRUE(Names().isEmpty());
  EXPECT_EQ(sheet->RulePage().GetSelectedRuleId(), -1);
}

// The database holds UTF-8: a rule's names with characters CP932 lacks are stored as
// real UTF-8, listed as typed, and the ticker names the day with them.
TEST_F(RulePageTest, NamesWithCharactersCp932LacksReachTheTickerAsTyped) {
  CPropertyPage* page = OpenRules();
  Click(page, CCalRulePage::IDC_NEW);
  // A hex escape runs on for as long as hex digits follow, so a letter from a to f straight after
  // one would be taken into it. Split the literal there if the text changes.
  Type(CCalRulePage::IDC_RULE_NAME, "Caf\xC3\xA9 \xF0\x9F\x98\x80");
  Type(CCalRulePage::IDC_DISP_NAME, "Jos\xC3\xA9の日 \xE2\x82\xAC");
  Type(CCalRulePage::IDC_YEAR_FROM, "2000");
  Type(CCalRulePage::IDC_YEAR_TO, "2099");
  Type(CCalRulePage::IDC_MONTH, "3");
  Type(CCalRulePage::IDC_DAY, "9");
  Click(page, CCalRulePage::IDC_MYDAY);
  Click(page, CCalRulePage::IDC_REGISTER);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Names(), QStringList{QString::fromUtf8("Caf\xC3\xA9 \xF0\x9F\x98\x80")});
  EXPECT_EQ(Sql("SELECT fRuleName || '/' || fDispName FROM tblRule"),
            "Caf\xC3\xA9 \xF0\x9F\x98\x80/Jos\xC3\xA9の日 \xE2\x82\xAC");
  SelectRow(0);
  EXPECT_EQ(Page()->GetDlgItemAs<QLineEdit>(CCalRulePage::IDC_DISP_NAME)->text(),
            QString::fromUtf8("Jos\xC3\xA9の日 \xE2\x82\xAC"));

  // The list arrives as a message, so the window to receive it must exist before the request is
  // made.
  caldbtest::ReplyWindow<CMarqueeItemList> view(UM_MARQUEE_READY);
  // March 2027 lies within the rule's years 2000 to 2099 and matches its month 3, so exactly one
  // item is expected.
  ASSERT_TRUE(db->GetAnivDayList(view.GetSafeHwnd(), 2027, 3));
  ASSERT_TRUE(view.WaitForReplies(1));
  ASSERT_TRUE(view.replies[0].payload);
  ASSERT_EQ(view.replies[0].payload->GetCount(), 1);
  EXPECT_EQ(cp932::ToQString(CMarqueeTicker::ItemText(*view.replies[0].payload->begin())),
            QString::fromUtf8("9日:Jos\xC3\xA9の日 \xE2\x82\xAC    "));  // with the gap to the next
}

// Both refused and accepted forms run through one open page, and the row count is checked after
// each, so a refusal that still wrote something would show at once.
TEST_F(RulePageTest, ARuleMustHaveAFirstYearAndExactlyOneForm) {
  struct Case {
    const char* from;
    const char* to;
    const char* month;
    const char* day;
    const char* weekMonth;
    const char* week;
    int weekday;
    // Id of the string the warning box must show.
    UINT refusal;  // 0: stored
  };
  // The years are judged as a range: 2005 to 2004 is refused, 2005 to 2005 is stored, and an empty
  // last year after 2000 does not count as an earlier one. The form is judged by which of its
  // fields are filled.
  const Case cases[] = {
      {"", "", "5", "3", "", "", 0, 3017},
      {"2005", "2004", "5", "3", "", "", 0, 3016},
      {"2000", "", "5", "3", "", "", 1, 3018},  // a weekday added to a fixed day
      {"2000", "", "", "", "1", "2", 0, 3018},  // the weekday form needs all three
      {"2000", "", "5", "", "", "", 0, 3018},
      {"2000", "", "13", "40", "", "", 0, 0},  // only which fields are zero counts
      {"2005", "2005", "", "", "9", "3", 2, 0},
  };
  CPropertyPage* page = OpenRules();
  int stored = 0;
  for (const Case& c : cases) {
    // Boxes pile up over the whole test, so they are cleared to let each case count only its own.
    boxes.clear();
    Click(page, CCalRulePage::IDC_NEW);
    Type(CCalRulePage::IDC_RULE_NAME, "r");
    Type(CCalRulePage::IDC_YEAR_FROM, c.from);
    Type(CCalRulePage::IDC_YEAR_TO, c.to);
    Type(CCalRulePage::IDC_MONTH, c.month);
    Type(CCalRulePage::IDC_DAY, c.day);
    Type(CCalRulePage::IDC_WEEK_MONTH, c.weekMonth);
    Type(CCalRulePage::IDC_WEEK, c.week);
    Weekday(c.weekday);
    Click(page, CCalRulePage::IDC_REGISTER);
    if (c.refusal) {
      ASSERT_EQ(boxes.size(), 1u) << c.from << " " << c.month;
      EXPECT_EQ(boxes[0].text, LoadString(c.refusal));
      // Only the icon bits are compared; the button bits are left out.
      EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONWARNING);
      EXPECT_TRUE(page->GetDlgItem(CCalRulePage::IDC_REGISTER)->isEnabled());  // still open, fields kept
      EXPECT_EQ(page->GetDlgItemText(CCalRulePage::IDC_MONTH), c.month);
      // The refused form is still open, so it is cancelled to let the next case start with New.
      Click(page, CCalRulePage::IDC_CANCEL);
    } else {
      EXPECT_TRUE(boxes.empty());
      ++stored;
    }
    // The expected counts run 0 for the five refused cases, then 1 and 2.
    EXPECT_EQ(Sql("SELECT count(*) FROM tblRule"), std::to_string(stored));
  }
  // The first row stored is the one with month 13 and day 40, so even such values are marked as a
  // fixed day.
  EXPECT_EQ(Sql("SELECT fIsFixedDay FROM tblRule ORDER BY fRuleId LIMIT 1"), "1");
}

// The half-entered rule is complete enough to be stored, so an empty table shows that neither
// leaving the tab nor the close button registers it.
TEST_F(RulePageTest, LeavingThePageWithTheGroupOpenWritesNothing) {
  CPropertyPage* page = OpenRules();
  Click(page, CCalRulePage::IDC_NEW);
  Type(CCalRulePage::IDC_RULE_NAME, "r");
  Type(CCalRulePage::IDC_YEAR_FROM, "2001");
  Type(CCalRulePage::IDC_MONTH, "1");
  Type(CCalRulePage::IDC_DAY, "1");
  ShowTab(0);
  ShowTab(kRule);
  ClickClose();
  EXPECT_EQ(Sql("SELECT count(*) FROM tblRule"), "0");
}

}  // namespace
}  // namespace settingstest
