// Starting the main program in its run modes from the program folder, and the
// version check against calendar windows of other processes.
#include <gtest/gtest.h>

#include "tests/tray/TrayTestSupport.h"
#include "tray/MainProgram.h"
#include "tray/VersionCheck.h"

namespace {

TEST(MainProgram, StartsFromTheProgramFolderWithTheSwitchAsItsOneArgument) {
  traytest::StandInFolder folder;
  EXPECT_EQ(main_program::ExecutablePath(), folder.Dir() + "/Lumivera2001");
  // One at a time, so that the records keep their order.
  const char* switches[] = {main_program::kCalendar, main_program::kSettingsOnly, main_program::kMail,
                            main_program::kNewMail, main_program::kMailAuto};
  std::size_t n = 0;
  for (const char* s : switches) {
    EXPECT_TRUE(main_program::Start(s));
    folder.WaitForStarts(++n);
  }
  EXPECT_EQ(folder.Starts(), (std::vector<std::string>{"0:", "1:/c", "1:/mail", "1:/newmail", "1:/mail_auto"}));
}

TEST(VersionCheck, IsMadeOnceWhileTheCalendarRuns) {
  CVersionCheck check;
  EXPECT_EQ(check.TryOnce(), CVersionCheck::kNotMade);  // no calendar yet: tried again later
  EXPECT_FALSE(check.IsDone());
  traytest::CalendarPeer calendar("100");
  ASSERT_NE(calendar.Window(), nullptr);
  EXPECT_EQ(check.TryOnce(), CVersionCheck::kMatched);
  EXPECT_TRUE(check.IsDone());
  EXPECT_EQ(check.TryOnce(), CVersionCheck::kNotMade);
}

TEST(VersionCheck, AnotherAnswerOrNoAnswerWithinFiveSecondsIsAMismatch) {
  struct Case {
    const char* answer;
    LRESULT seen;
  };
  // The hanging calendar answers 100 after 8 seconds: too late, it counts as 0.
  for (const Case& c : {Case{"99", 99}, Case{"hang", 0}}) {
    traytest::CalendarPeer calendar(c.answer);
    ASSERT_NE(calendar.Window(), nullptr) << c.answer;
    CVersionCheck check;
    EXPECT_EQ(check.TryOnce(), CVersionCheck::kMismatch) << c.answer;
    EXPECT_EQ(check.LastAnswer(), c.seen) << c.answer;
    EXPECT_TRUE(check.IsDone());
  }
}

}  // namespace
