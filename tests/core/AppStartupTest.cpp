/*
 * Checks the decisions and file work of the program's start by calling them directly, with no
 * second process. Command lines are joined and matched to a run mode; the other tests call one
 * application object on a temporary program folder. Purge and database move get that folder as an
 * argument, while the executable name check reads the overridden module path. Clock and message
 * boxes are replaced where a result depends on them.
 */
#include <gtest/gtest.h>

#include "core/Lumivera2001App.h"
#include "core/ProfileNames.h"
#include "core/RunMode.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Timing.h"
#include "shared/ModulePath.h"
#include "tests/support/TestEnv.h"

namespace {

using lumitest::FileExists;
using lumitest::MakeTempDir;
using lumitest::ReadFile;
using lumitest::WriteFile;

// Only an exact match picks a special mode. Other case, a blank at either end, a second switch or
// a different prefix sign falls back to the calendar, as an empty line does.
TEST(RunMode, TheWholeCommandLineDecides) {
  struct Case {
    std::vector<std::string> args;
    RunMode mode;
  };
  const Case cases[] = {
      {{}, RunMode::Calendar},
      {{"/c"}, RunMode::SettingsOnly},
      {{"/mail"}, RunMode::Mail},
      {{"/mail_auto"}, RunMode::MailAuto},
      {{"/newmail"}, RunMode::NewMailList},
      {{"/C"}, RunMode::Calendar},
      {{" /c"}, RunMode::Calendar},
      {{"/c "}, RunMode::Calendar},
      {{"/mail", "/newmail"}, RunMode::Calendar},
      {{"/MAIL"}, RunMode::Calendar},
      {{"/newmail", ""}, RunMode::Calendar},  // "/newmail " with its trailing blank
      {{"-c"}, RunMode::Calendar},
  };
  for (const Case& c : cases) {
    std::string line = JoinCommandLine(c.args);
    EXPECT_EQ(RunModeOf(line), c.mode) << '"' << line << '"';
  }
  // One blank goes between arguments even when the last is empty, so {"/newmail", ""} joins to
  // nine characters and no longer equals the eight of "/newmail".
  EXPECT_EQ(JoinCommandLine({"/mail", "/newmail"}), "/mail /newmail");
}

class AppFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir("program");
    CModulePath::OverrideForTesting(dir);
  }
  // These replacements are global to the process, so one left behind would reach later tests; the
  // message box hook also refers to a vector local to its test.
  void TearDown() override {
    CModulePath::OverrideForTesting("");
    SetCurrentTimeSourceForTesting(nullptr);
    SetMessageBoxHook(nullptr);
  }
  std::string dir;
  CLumivera2001App app;
};

TEST_F(AppFolder, PurgeDeletesTextFilesOlderThanADay) {
  fsys::CreateDirectory(dir + "/tmp");
  WriteFile(dir + "/tmp/20261218.txt", "log");
  WriteFile(dir + "/tmp/keep.dat", "x");
  fsys::CreateDirectory(dir + "/tmp/folder.txt");
  // The file's real creation time is the base and the clock moves instead: 23 hours is 82800 s,
  // under the one-day limit of 86400 s, and 25 hours is 90000 s, over it.
  const std::time_t created = *fsys::GetCreationTime(dir + "/tmp/20261218.txt");

  SetCurrentTimeSourceForTesting([=] { return created + 23 * 3600; });
  app.PurgeOldTempFiles(dir, 1);
  EXPECT_TRUE(FileExists(dir + "/tmp/20261218.txt"));

  SetCurrentTimeSourceForTesting([=] { return created + 25 * 3600; });
  app.PurgeOldTempFiles(dir, 1);
  EXPECT_FALSE(FileExists(dir + "/tmp/20261218.txt"));
  EXPECT_TRUE(FileExists(dir + "/tmp/keep.dat"));
  EXPECT_TRUE(fsys::IsDirectory(dir + "/tmp/folder.txt"));
  app.PurgeOldTempFiles(MakeTempDir("empty"), 1);  // no tmp folder: nothing happens
}

TEST_F(AppFolder, ShippedDatabaseMovesOnceAndNeverReplacesTheWorkingOne) {
  WriteFile(dir + "/lumivera.org", "pristine");
  app.MoveShippedDatabase(dir);
  EXPECT_EQ(ReadFile(dir + "/lumivera.mdb"), "pristine");
  EXPECT_FALSE(FileExists(dir + "/lumivera.org"));

  // With both files present neither may change, or the user's memos would be lost.
  WriteFile(dir + "/lumivera.org", "new pristine");
  WriteFile(dir + "/lumivera.mdb", "my memos");
  app.MoveShippedDatabase(dir);
  EXPECT_EQ(ReadFile(dir + "/lumivera.mdb"), "my memos");
  EXPECT_EQ(ReadFile(dir + "/lumivera.org"), "new pristine");

  app.MoveShippedDatabase(MakeTempDir("none"));  // no source: ignored
}

TEST_F(AppFolder, ExecutableNameMustEndInTheProgramsName) {
  struct Case {
    std::string name;
    bool ok;
  };
  // The comparison ignores case and looks at the end only, so a prefix passes and a suffix such as
  // ".bak" fails.
  const Case cases[] = {{"Lumivera2001", true},      {"lumivera2001", true}, {"MyLumivera2001", true},
                        {"Lumivera2001.bak", false}, {"Lumivera", false},    {"calendar", false}};
  for (const Case& c : cases) {
    CModulePath::OverrideForTesting(dir, c.name);
    EXPECT_EQ(app.CheckExecutableName(), c.ok ? TRUE : FALSE) << c.name;
  }
}

TEST_F(AppFolder, FirstStartNoticeOnlyWhileNoMarkerIsSet) {
  std::vector<MessageBoxCall> boxes;
  SetMessageBoxHook([&](const MessageBoxCall& c) {
    boxes.push_back(c);
    return IDOK;
  });
  app.FirstStartNotice();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Lumivera2001Application");
  EXPECT_EQ(cp932::ToUtf8(boxes[0].text),
            "タスクトレイに Lumivera Manager が常駐します。\nLumivera2001の起動はそちらから行うと便利です。");
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONWARNING);
  // The first call must leave the marker set; that is what keeps the second call from adding a
  // box.
  EXPECT_NE(TheProfileNames().GetFirstStartMarker(), 0);
  app.FirstStartNotice();
  EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
