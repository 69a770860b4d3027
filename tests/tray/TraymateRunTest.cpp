// The real tray manager as a process: one copy at a time, its commands from
// another process, and a one-minute schedule that has the real main program fetch
// a real POP3 mailbox.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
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
#include "tests/support/RefusedRuntimeDir.h"
#include "tests/support/TestEnv.h"
#include "tests/tray/TrayTestSupport.h"
#include "tray/VersionCheck.h"

namespace {

using traytest::WaitUntil;

const char* const kManager = "Lumivera2001 Manager";

std::unique_ptr<QProcess> StartTraymate(const std::string& dir, const lumitest::ProcessEnv& extraEnv = {}) {
  auto p = lumitest::StartProgram(dir, "Traymate", {}, extraEnv);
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

// A runtime folder that cannot be used is told (stop icon, and standard error) and
// ends the run with a failure before the guard or the hidden window touch it; it
// never passes for the silent end of a second copy.
TEST(TraymateRun, RefusedRuntimeFolderIsReportedAndFailsTheRun) {
  const std::string dir = lumitest::MakeTempDir("program");
  ASSERT_TRUE(lumitest::CopyProgram("Traymate", dir));
  const std::string boxLog = dir + "/boxes.log";
  for (const lumitest::RefusedRuntimeDir& way : lumitest::RefusedRuntimeDirs()) {
    SCOPED_TRACE(way.name);
    if (way.needsRoot && ::geteuid() != 0) continue;
    const std::string runtime = lumitest::MakeRefusedRuntimeDir(way);
    ::unlink(boxLog.c_str());
    auto tray = StartTraymate(dir, {{"XDG_RUNTIME_DIR", QString::fromStdString(runtime)}});
    ASSERT_TRUE(tray->waitForFinished(10000)) << "did not end by itself";
    EXPECT_EQ(tray->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tray->exitCode(), 1);
    const std::string err = tray->readAllStandardError().toStdString();
    const std::string box = lumitest::ReadFile(boxLog);
    for (const std::string& shown : {err, box}) {
      EXPECT_NE(shown.find(lumitest::RefusedRuntimeDirHeadline(runtime)), std::string::npos) << shown;
      EXPECT_NE(shown.find(way.reason), std::string::npos) << shown;
    }
    EXPECT_NE(box.find("message box [type 0x10,"), std::string::npos) << box;  // one box, stop icon
    EXPECT_EQ(box.find("message box", box.find("message box") + 1), std::string::npos) << box;
    // The hidden dialog never ran, and nothing was put into a folder that exists.
    EXPECT_EQ(err.find("no notification area"), std::string::npos) << err;
    const QDir folder(QString::fromStdString(lumitest::RuntimeFolderUnder(runtime)));
    const QStringList inside = folder.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_TRUE(inside.isEmpty()) << inside.join(' ').toStdString();
  }
}

// What another process of the user leaves or sends: a pipe named like a saved mail
// (nobody writes to it) in an OldMail folder, and preview messages whose wParam
// holds any value. The viewer still opens and lists the mail beside the pipe, the
// values are never used as pointers, and the tray manager ends normally.
TEST(TraymateRun, APipeAmongTheSavedMailsAndForeignPreviewMessagesLeaveItRunning) {
  traytest::StandInFolder folder;
  ASSERT_TRUE(lumitest::CopyProgram("Traymate", folder.Dir()));
  const std::string mailFolder = traytest::AddProfile("p");
  ASSERT_EQ(::mkfifo((mailFolder + "/OldMail/pipe.txt").c_str(), 0600), 0);
  lumitest::WriteFile(mailFolder + "/OldMail/mail.txt", CP932("宛先    : t\r\n送信元  : f\r\n題名    : s\r\n"));
  auto tray = StartTraymate(folder.Dir());
  HWND manager = WaitForManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(PostMessage(manager, WM_COMMAND, 1005, 0));  // "既着メール表示"
  HWND viewer = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (viewer = FindWindow("#32770", CP932("Lumivera 既着メール表示"))) != nullptr; }));
  for (const WPARAM bogus : {WPARAM(0xdeadbeef), WPARAM(8), ~WPARAM(0)})
    EXPECT_TRUE(PostMessage(viewer, UM_OLDMAIL_PREVIEW, bogus, 0));
  EXPECT_EQ(SendMessage(viewer, UM_OLDMAIL_PREVIEW, 0x1000, 0), 0);  // answered: the viewer is alive
  EXPECT_TRUE(IsWindow(viewer));
  EXPECT_EQ(tray->state(), QProcess::Running);
  EXPECT_FALSE(fsys::Exists(folder.Dir() + "/readmail.tmp"));

  EXPECT_TRUE(PostMessage(viewer, WM_CLOSE, 0, 0));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(viewer); }));
  EXPECT_TRUE(PostMessage(manager, WM_COMMAND, 1, 0));  // "終了"
  ASSERT_TRUE(tray->waitForFinished(10000));
  EXPECT_EQ(tray->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(tray->exitCode(), 0);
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
