// The logic of the pages that needs no window: schedule times, file filters and
// the reception log's lines.
#include <gtest/gtest.h>

#include "platform/Cp932.h"
#include "settings/FileDialog.h"
#include "settings/ReceptionLogLines.h"
#include "settings/ScheduleTimes.h"
#include "tests/support/TestEnv.h"

namespace {

using schedule_times::AddResult;

// The table fixes how loosely a time is read. The colon must be the third character, so "9:30" and
// "12" are refused. On either side digits count up to the first other character: "1x:20" gives
// hour 1 and so 120, "-1:30" gives hour 0 and so 30, "12:5" gives minute 5 and so 1205. Hours
// above 23 and minutes above 59 are refused.
TEST(ScheduleTimes, TypedTimesAreReadAsDigitsOnly) {
  struct Case {
    const char* typed;
    AddResult result;
    int value;
  };
  const Case cases[] = {
      {"09:30", AddResult::kAdded, 930},   {"9:30", AddResult::kBadFormat, 0},  {"12:5", AddResult::kAdded, 1205},
      {"12:30x", AddResult::kAdded, 1230}, {"-1:30", AddResult::kAdded, 30},    {"23:59", AddResult::kAdded, 2359},
      {"24:00", AddResult::kBadFormat, 0}, {"10:60", AddResult::kBadFormat, 0}, {"00:00", AddResult::kAdded, 0},
      {"", AddResult::kEmpty, 0},          {"12", AddResult::kBadFormat, 0},    {"1x:20", AddResult::kAdded, 120},
      {"ab:cd", AddResult::kAdded, 0},
  };
  for (const Case& c : cases) {
    // New settings for each row: all slots are free, so an accepted time must land in slot 0.
    EmailScheduleSettings s;
    // A number no time can produce, so a result of kAdded without a value written would be
    // noticed.
    int value = -99;
    EXPECT_EQ(schedule_times::AddTime(s, c.typed, &value), c.result) << c.typed;
    if (c.result == AddResult::kAdded) {
      EXPECT_EQ(value, c.value) << c.typed;
      EXPECT_EQ(s.times[0], c.value) << c.typed;
      // -1 marks a free slot, so a typed minus sign must never lead to a negative stored time.
      EXPECT_GE(s.times[0], 0) << c.typed;
    } else {
      EXPECT_EQ(s.times[0], -1) << c.typed;
    }
  }
}

// A new time takes the first free slot, here slot 1 between the two copies of 700. Removing a time
// frees each slot that holds it and leaves the others where they are; nothing moves up.
TEST(ScheduleTimes, SlotsFillInOrderKeepOneOfEachTimeAndFreeOnDelete) {
  EmailScheduleSettings s;
  s.times[0] = 700;
  s.times[4] = 700;  // an older store may hold a time twice
  EXPECT_EQ(schedule_times::AddTime(s, "07:00"), AddResult::kDuplicate);
  EXPECT_EQ(schedule_times::AddTime(s, "08:15"), AddResult::kAdded);
  EXPECT_EQ(s.times[1], 815);
  schedule_times::RemoveTime(s, "07:00");
  EXPECT_EQ(s.times[0], -1);
  EXPECT_EQ(s.times[4], -1);
  EXPECT_EQ(s.times[1], 815);
  // The number splits at the hundreds: 815 is hour 8 and minute 15, and 5 is hour 0 and minute 5.
  EXPECT_EQ(schedule_times::FormatTime(815), "08:15");
  EXPECT_EQ(schedule_times::FormatTime(5), "00:05");
}

// Numbers are brought to the nearer limit, 0 to 1 and 481 to 480. Text that does not start with a
// digit counts as 480, which is why "-5" gives 480 and not 1.
TEST(ScheduleTimes, TheIntervalTextStandsForOneTo480Minutes) {
  const std::pair<const char*, int> cases[] = {{"60", 60},        {"1", 1},  {"0", 1},     {"480", 480}, {"481", 480},
                                               {"99999999", 480}, {"", 480}, {"abc", 480}, {"-5", 480}};
  for (const auto& [text, minutes] : cases) EXPECT_EQ(schedule_times::IntervalFromText(text), minutes) << text;
}

TEST(FileFilters, PatternsOfTheFilterStringMatchWithoutRegardToCase) {
  // Descriptions and pattern lists alternate between bars, and a double bar ends the string. The
  // blank at the end of the description is kept here, while the one after a semicolon is dropped
  // from a pattern.
  const std::vector<FileFilter> bmp = ParseFileFilter("bitmap files (*.bmp) |*.bmp||");
  ASSERT_EQ(bmp.size(), 1u);
  EXPECT_EQ(bmp[0].description, "bitmap files (*.bmp) ");
  EXPECT_EQ(bmp[0].patterns, (std::vector<std::string>{"*.bmp"}));
  const std::vector<FileFilter> two = ParseFileFilter("midi files (*.mid) |*.mid; *.midi|all|*.*||");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].patterns, (std::vector<std::string>{"*.mid", "*.midi"}));
  // A pattern has to cover the whole name, so "sky.bmp.txt" fails; the star may stand for nothing,
  // so ".bmp" passes.
  const struct {
    const char* name;
    bool bmpMatches;
  } names[] = {{"sky.bmp", true}, {"SKY.BMP", true}, {"Sky.Bmp", true}, {"sky.bmp.txt", false},
               {"skybmp", false}, {".bmp", true},    {"sky.bm", false}};
  for (const auto& n : names) EXPECT_EQ(MatchesFilter(bmp[0], n.name), n.bmpMatches) << n.name;
  EXPECT_TRUE(MatchesFilter(two[0], "TUNE.MIDI"));
  // A question mark takes exactly one character: B in the first name, while "ac" has none to give.
  EXPECT_TRUE(MatchesPattern("a?c*", "ABCdef"));
  EXPECT_FALSE(MatchesPattern("a?c", "ac"));
  // Japanese names: only ASCII letters fold.
  EXPECT_TRUE(MatchesFilter(bmp[0], CP932("表紙.BMP")));
}

// Each filter is listed once, its patterns at its end, where the dialog reads them.
TEST(FileFilters, TheDialogListsEachFilterWithItsPatternsOnce) {
  // A pattern list already in the description is replaced by the full one, so "(*.mid)" becomes
  // "(*.mid *.midi)"; a description without one gets it appended.
  const struct {
    const char* filter;
    std::vector<std::string> texts;
  } cases[] = {
      {"bitmap files (*.bmp) |*.bmp||", {"bitmap files (*.bmp)"}},
      {"midi files (*.mid) |*.mid||", {"midi files (*.mid)"}},
      {"midi files (*.mid) |*.mid; *.midi|all|*.*||", {"midi files (*.mid *.midi)", "all (*.*)"}},
      {"Pictures|*.bmp;*.dib||", {"Pictures (*.bmp *.dib)"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> texts;
    for (const FileFilter& f : ParseFileFilter(c.filter)) texts.push_back(NameFilterText(f));
    EXPECT_EQ(texts, c.texts) << c.filter;
  }
}

TEST(FileDialog, AnAnswerGivesThePathAndACancelGivesNothing) {
  // The callback answers in place of the dialog and decides by the default extension, so one
  // callback serves both the accepted and the cancelled case.
  CFileDialog::SetAnswerForTesting([](const CFileDialog& d, std::string* path) {
    if (d.GetDefaultExt() != "mid") return IDCANCEL;
    *path = "/m/a.mid";
    return IDOK;
  });
  CFileDialogEx music(TRUE, "mid", nullptr, 6, "midi files (*.mid) |*.mid||");
  EXPECT_EQ(music.DoModal(), IDOK);
  EXPECT_EQ(music.GetPathName(), "/m/a.mid");
  EXPECT_TRUE(music.IsOpenDialog());
  EXPECT_EQ(music.GetFlags(), 6u);
  CFileDialogEx pictures(TRUE, "bmp", nullptr, 6, "bitmap files (*.bmp) |*.bmp||");
  EXPECT_EQ(pictures.DoModal(), IDCANCEL);
  EXPECT_EQ(pictures.GetPathName(), "");
  // The answer is shared by all file dialogs and would otherwise still apply in later tests.
  CFileDialog::SetAnswerForTesting(nullptr);
}

// The directory is made for this test, so the file cannot exist; the reader treats that as an
// empty log.
TEST(ReceptionLogLines, AMissingFileGivesNoLines) {
  EXPECT_TRUE(reception_log::ReadLines(lumitest::MakeTempDir("log") + "/none.txt").empty());
}

}  // namespace
