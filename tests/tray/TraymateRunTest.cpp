// The real tray manager as a process: one copy at a time, its commands from
// another process, and a one-minute schedule that has the real main program fetch
// a real POP3 mailbox.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QProcess>

#include "core/ProfileNames.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/NamedSemaphore.h"
#include "platform/Registry.h"
#include "platform/WindowFind.h"
#include "platform/Wnd.h"
#include "shared/UserMessages.h"
#include "tests/mail/dovecot/DovecotServer.h"
#include "tests/support/LoopbackProfile.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestEnv.h"
#include "tests/tray/TrayTestSupport.h"
#include "tray/VersionCheck.h"

namespace {

using traytest::WaitUntil;

const char* const kManager = "Lumivera2001 Manager";

std::unique_ptr<QProcess> StartTraymate(const std::string& dir) {
  auto p = lumitest::StartProgram(dir, "Traymate");
  EXPECT_TRUE(p->waitForStarted(5000));
  return p;
}

HWND WaitForManager() {
  HWND h = nullptr;
  WaitUntil([&] { return (h = FindWindow("#32770", kManager)) != nullptr; });
  return h;
}

TEST(TraymateRun, OneCopyAtATimeTakingItsCommandsFromAnotherProcess) {
  traytest::StandInFolder folder;
  ASSERT_TRUE(lumitest::CopyProgram("Traymate", folder.Dir()));
  auto first = StartTraymate(folder.Dir());
  HWND manager = WaitForManager();
  ASSERT_NE(manager, nullptr);

  // A second copy ends at once and shows nothing.
  auto second = StartTraymate(folder.Dir());
  ASSERT_TRUE(second->waitForFinished(10000));
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_EQ(second->readAllStandardError().toStdString(), "");
  EXPECT_EQ(first->state(), QProcess::Running);

  EXPECT_TRUE(PostMessage(manager, WM_COMMAND, 1004, 0));
  EXPECT_EQ(folder.WaitForStarts(1), (std::vector<std::string>{"1:/newmail"}));

  EXPECT_TRUE(PostMessage(manager, WM_COMMAND, 1, 0));  // "終了"
  ASSERT_TRUE(first->waitForFinished(10000));
  EXPECT_EQ(first->exitCode(), 0);
  const std::string err = first->readAllStandardError().toStdString();
  const std::string said = "no notification area";
  ASSERT_NE(err.find(said), std::string::npos) << err;
  EXPECT_EQ(err.find(said, err.find(said) + 1), std::string::npos) << err;
  EXPECT_EQ(FindWindow("#32770", kManager), nullptr);
}

TEST(TraymateRun, OneMinuteScheduleHasTheMainProgramFetchAMailbox) {
  // The receive dialog speaks to port 110, which only root may serve.
  if (::geteuid() != 0) GTEST_SKIP() << "a POP3 server on port 110 needs root";
  std::string error;
  auto server = lumitest::DovecotServer::Start(&error, 110);
  if (!server) GTEST_SKIP() << "no POP3 server on port 110: " << error;
  const std::string user = server->AddUser("tray", "secret-2");
  server->Deliver(user, "Subject: scheduled\n\nfetched by the schedule\n");

  const std::string dir = lumitest::MakeTempDir("program");
  ASSERT_TRUE(lumitest::CopyProgram("Lumivera2001", dir));
  ASSERT_TRUE(lumitest::CopyProgram("Traymate", dir));
  std::string mailFolder;
  ASSERT_NO_FATAL_FAILURE(lumitest::AddLoopbackProfile(dir, user, "secret-2", &mailFolder));
  EmailScheduleSettings schedule;
  schedule.accessMode = 2;
  schedule.intervalMinutes = 1;
  schedule.displayDialog = 0;
  CProfileNames().SetEmailSchedule(schedule);
  // The new-mail list after the check only shows the mail (no reading in a calendar).
  CProfileNames().SetEmailDisplay(0, 0, 1);

  // With an interval of one minute the first tick, 20 seconds on, starts the check.
  auto tray = StartTraymate(dir);
  ASSERT_NE(WaitForManager(), nullptr);
  EXPECT_TRUE(WaitUntil([&] { return fsys::Exists(mailFolder + "/msg00000000.mdt"); }, 60000)) << server->LogTail();

  // The new-mail list shows the fetched mail; closing it ends the mail run.
  HWND list = nullptr;
  EXPECT_TRUE(
      WaitUntil([&] { return (list = FindWindow("#32770", CP932("Lumivera 新着メール一覧"))) != nullptr; }, 30000));
  if (list) PostMessage(list, WM_COMMAND, IDOK, 0);

  // Let the mail run end before the folders go.
  CNamedSemaphore mailRun("WUwdbwiew3378::WgocfxsbpAwdw $$$### IkzdowQuhvya Kazu Orimoto Rewind");
  EXPECT_TRUE(WaitUntil([&] { return mailRun.TryAcquire(); }, 30000));
  mailRun.Release();
  if (HWND calendar = FindWindow("#32770", "Lumivera 2001")) PostMessage(calendar, WM_CLOSE, 0, 0);
  if (HWND manager = FindWindow("#32770", kManager)) PostMessage(manager, WM_COMMAND, 1, 0);
  EXPECT_TRUE(tray->waitForFinished(10000));
}

TEST(TraymateRun, TheRealCalendarAnswersTheVersionQuery) {
  // The program folder holds the main program only: its first start cannot
  // launch a tray manager that would outlive the test.
  const std::string dir = lumitest::MakeTempDir("program");
  ASSERT_TRUE(lumitest::CopyProgram("Lumivera2001", dir));
  // The tip of the day would wait for the user before the calendar opens; without
  // roll text the ending is short.
  WriteProfileInt("Tip", "StartUp", 1);
  CProfileNames().SetScrollMode(1);
  auto calendar = lumitest::StartProgram(dir, "Lumivera2001", {}, {{"LUMIVERA_ANIMATION_SCALE", "0"}});
  ASSERT_TRUE(calendar->waitForStarted(5000));
  HWND window = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (window = FindWindow("#32770", "Lumivera 2001")) != nullptr; }, 20000));
  CVersionCheck check;
  EXPECT_EQ(check.TryOnce(), CVersionCheck::kMatched);
  EXPECT_EQ(check.LastAnswer(), 100);
  PostMessage(window, WM_CLOSE, 0, 0);
  if (!calendar->waitForFinished(30000)) {
    calendar->kill();
    calendar->waitForFinished(5000);
  }
}

}  // namespace
