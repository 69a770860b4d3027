// The shipped database "lumivera.org" against the Cabinet Office's list of
// national holidays: every month from 1955 to 2026 names exactly the official
// days, through the real request path.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <set>

#include "platform/Cp932.h"
#include "tests/caldb/CalDbTestEnv.h"

namespace {

using caldbtest::ReplyWindow;

using OfficialDays = std::map<std::tuple<int, int, int>, std::string>;  // (y, m, d) -> name

OfficialDays LoadOfficialList() {
  QFile file(LUMI_OFFICIAL_HOLIDAYS);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << LUMI_OFFICIAL_HOLIDAYS;
  OfficialDays days;
  const QJsonArray list = QJsonDocument::fromJson(file.readAll()).object().value("holidays").toArray();
  for (const QJsonValue& v : list) {
    const QJsonObject o = v.toObject();
    QStringList ymd = o.value("date").toString().split('-');
    days[{ymd[0].toInt(), ymd[1].toInt(), ymd[2].toInt()}] = o.value("name").toString().toStdString();
  }
  return days;
}

class ShippedHolidays : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program uses the shipped file under its working name.
    std::string dir = lumitest::MakeTempDir("prog");
    std::string shipped = lumitest::ReadFile(LUMI_SHIPPED_DB);
    ASSERT_FALSE(shipped.empty()) << "no " LUMI_SHIPPED_DB;
    lumitest::WriteFile(dir + "/lumivera.mdb", shipped);
    CModulePath::OverrideForTesting(dir);
    db = std::make_unique<CCalendarDB>();
  }
  void TearDown() override {
    db.reset();
    CModulePath::OverrideForTesting("");
  }
  // day -> display name (UTF-8) of a month, every item checked to be a national holiday.
  std::map<int, std::string> Month(ReplyWindow<CMarqueeItemList>& wnd, int year, int month) {
    std::size_t before = wnd.replies.size();
    EXPECT_TRUE(db->GetAnivDayList(wnd.GetSafeHwnd(), year, month));
    EXPECT_TRUE(wnd.WaitForReplies(before + 1));
    std::map<int, std::string> days;
    if (wnd.replies.size() <= before || !wnd.replies.back().payload) {
      ADD_FAILURE() << "no list for " << year << "-" << month;
      return days;
    }
    for (const AnivDayItem& item : *wnd.replies.back().payload) {
      EXPECT_NE(item.isNationalHoliday, 0);
      EXPECT_EQ(item.isMyAniversary, 0);
      EXPECT_TRUE(days.emplace(item.day, cp932::ToUtf8(item.dispName)).second)
          << "two rows for " << year << "-" << month << "-" << item.day;
    }
    wnd.replies.clear();
    return days;
  }
  std::unique_ptr<CCalendarDB> db;
};

// The official list names substitute and citizens' holidays only "休日"; 2019's
// enthronement day and ceremony "休日（祝日扱い）"; and 2019's Health and Sports
// Day by its name of that year with the coming name in brackets.
bool NamesAgree(const std::string& official, const std::string& ours) {
  if (official == "休日") return ours == "振替休日" || ours == "国民の休日";
  if (official == "休日（祝日扱い）") return ours == "天皇の即位の日" || ours == "即位礼正殿の儀";
  return official.substr(0, official.find("（")) == ours;
}

TEST_F(ShippedHolidays, EveryMonthFrom1955To2026NamesExactlyTheOfficialHolidays) {
  OfficialDays official = LoadOfficialList();
  ASSERT_GT(official.size(), 1000u);
  ReplyWindow<CMarqueeItemList> wnd(UM_MARQUEE_READY);
  std::size_t matched = 0;
  for (int year = 1955; year <= 2026; ++year) {
    for (int month = 1; month <= 12; ++month) {
      std::map<int, std::string> ours = Month(wnd, year, month);
      std::map<int, std::string> theirs;
      for (auto it = official.lower_bound({year, month, 0});
           it != official.end() && std::get<0>(it->first) == year && std::get<1>(it->first) == month; ++it)
        theirs[std::get<2>(it->first)] = it->second;
      for (const auto& [day, name] : theirs) {
        auto found = ours.find(day);
        if (found == ours.end()) {
          ADD_FAILURE() << "missing " << year << "-" << month << "-" << day << " " << name;
          continue;
        }
        EXPECT_TRUE(NamesAgree(name, found->second))
            << year << "-" << month << "-" << day << ": " << found->second << ", officially " << name;
        ++matched;
      }
      for (const auto& [day, name] : ours)
        EXPECT_TRUE(theirs.count(day)) << "not a holiday: " << year << "-" << month << "-" << day << " " << name;
    }
  }
  EXPECT_EQ(matched, official.size());
}

TEST_F(ShippedHolidays, TheLawsFirstYearAndTheLastWrittenYear) {
  ReplyWindow<CMarqueeItemList> wnd(UM_MARQUEE_READY);
  // The law took effect on 1948-07-20: its first holidays are in the autumn.
  std::map<int, std::map<int, std::string>> year1948;
  for (int month = 1; month <= 12; ++month) {
    auto days = Month(wnd, 1948, month);
    if (!days.empty()) year1948[month] = days;
  }
  EXPECT_EQ(year1948, (std::map<int, std::map<int, std::string>>{{9, {{23, "秋分の日"}}},
                                                                 {11, {{3, "文化の日"}, {23, "勤労感謝の日"}}}}));
  EXPECT_EQ(Month(wnd, 1949, 1), (std::map<int, std::string>{{1, "元日"}, {15, "成人の日"}}));
  // 2099: a citizens' holiday between Respect for the Aged Day and the equinox.
  EXPECT_EQ(Month(wnd, 2099, 9), (std::map<int, std::string>{{21, "敬老の日"}, {22, "国民の休日"}, {23, "秋分の日"}}));
}

TEST_F(ShippedHolidays, EveryRowIsANationalHolidayAndNoMemoIsShipped) {
  CIdNameList all, holidays, mine, others;
  db->GetRuleList(all, CCalendarDB::RuleKind::kAll);
  db->GetRuleList(holidays, CCalendarDB::RuleKind::kNationalHolidays);
  db->GetRuleList(mine, CCalendarDB::RuleKind::kOwnAnniversaries);
  db->GetRuleList(others, CCalendarDB::RuleKind::kOthers);
  EXPECT_GT(all.GetCount(), 500);
  EXPECT_EQ(holidays.GetCount(), all.GetCount());
  EXPECT_EQ(mine.GetCount(), 0);
  EXPECT_EQ(others.GetCount(), 0);
  std::set<std::string> names;
  for (const RuleListItem& item : all) EXPECT_TRUE(names.insert(item.ruleName).second) << item.ruleName;
  EXPECT_EQ(lumitest::RawQuery(LUMI_SHIPPED_DB, "SELECT count(*) FROM tblMemo"), "0");
}

}  // namespace
