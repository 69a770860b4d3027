// The program's runs, started as real processes from a temporary program folder
// that shares this test's settings and runtime folders.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include "core/ProfileNames.h"
#include "platform/NamedSemaphore.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "platform/WindowFind.h"
#include "platform/Wnd.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/RefusedRuntimeDir.h"
#include "tests/support/TestEnv.h"

namespace {

using lumitest::FileExists;
using lumitest::ReadFile;
using lumitest::WriteFile;

class ProgramFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = lumitest::MakeTempDir("program");
    for (const char* exe : {"Lumivera2001", "Traymate"}) ASSERT_TRUE(lumitest::CopyProgram(exe, dir));
    boxLog = dir + "/boxes.log";  // where the started programs log their message boxes
    // The tip of the day would wait for the user before the calendar opens.
    WriteProfileInt("Tip", "StartUp", 1);
  }
  void TearDown() override {
    // A calendar's first start launches the tray manager from the program folder;
    // it stays until it is told to end.
    if (calendarStarted)
      if (HWND tray = WaitForWindow("Lumivera2001 Manager", 5000)) PostMessage(tray, WM_COMMAND, 1, 0);
    for (auto& p : procs)
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
  }

  QProcess* Start(const QStringList& args, const lumitest::ProcessEnv& extraEnv = {}) {
    // Offscreen unless the run asks for another platform (xcb under xvfb-run).
    lumitest::ProcessEnv env = {{"QT_QPA_PLATFORM", qEnvironmentVariable("LUMIVERA_CHILD_QPA", "offscreen")},
                                {"LUMIVERA_TRACE", "1"},
                                {"LUMIVERA_ANIMATION_SCALE", "0"}};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    if (args.isEmpty()) calendarStarted = true;
    procs.push_back(lumitest::StartProgram(dir, "Lumivera2001", args, env));
    EXPECT_TRUE(procs.back()->waitForStarted(5000));
    return procs.back().get();
  }

  // Runs to its end; returns its trace.
  std::string Run(const QStringList& args, int timeoutMs = 15000) {
    QProcess* p = Start(args);
    EXPECT_TRUE(p->waitForFinished(timeoutMs)) << "did not end by itself";
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    return p->readAllStandardError().toStdString();
  }

  // The settings-only run: its sheet stays until it is closed, here with its
  // caption's close box from this process.
  std::string RunSettingsSheet() {
    QProcess* p = Start({"/c"});
    HWND sheet = WaitForWindow(LoadString(116));  // "Lumivera2001 動作設定"
    EXPECT_NE(sheet, nullptr) << "no settings sheet";
    if (sheet) PostMessage(sheet, WM_CLOSE, 0, 0);
    EXPECT_TRUE(p->waitForFinished(15000)) << "did not end after its sheet closed";
    return p->readAllStandardError().toStdString();
  }

  static HWND WaitForWindow(const std::string& caption, int timeoutMs = 10000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
      if (HWND h = FindWindow("#32770", caption)) return h;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return nullptr;
  }

  std::string dir, boxLog;
  std::vector<std::unique_ptr<QProcess>> procs;
  bool calendarStarted = false;
};

TEST_F(ProgramFolder, MailAutoEndsByItselfAndMovesThePristineDatabaseOnce) {
  const std::string pristine("SQLite format 3\0pristine", 24);
  WriteFile(dir + "/lumivera.org", pristine);
  std::string trace = Run({"/mail_auto"});
  EXPECT_NE(trace.find("RunMail(): running"), std::string::npos) << trace;
  EXPECT_EQ(ReadFile(dir + "/lumivera.mdb"), pristine);
  EXPECT_FALSE(FileExists(dir + "/lumivera.org"));

  WriteFile(dir + "/lumivera.org", "second pristine");
  Run({"/mail_auto"});
  EXPECT_EQ(ReadFile(dir + "/lumivera.mdb"), pristine);
  EXPECT_EQ(ReadFile(dir + "/lumivera.org"), "second pristine");
}

TEST_F(ProgramFolder, EveryHostedRunEndsByItself) {
  EXPECT_NE(RunSettingsSheet().find("RunSettingsOnly(): running"), std::string::npos);
  for (const char* run : {"/mail", "/newmail"}) {
    SCOPED_TRACE(run);
    std::string trace = Run({run});
    EXPECT_NE(trace.find("(): running"), std::string::npos) << trace;
  }
}

TEST_F(ProgramFolder, CalendarWindowIsFoundAndClosedFromAnotherProcess) {
  // The close runs the ending: without roll text it is over after its five-second pause.
  CProfileNames().SetScrollMode(1);
  QProcess* cal = Start({});
  HWND h = WaitForWindow("Lumivera 2001");
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(IsWindow(h));
  // The first start announces the tray manager (an unattended box is logged).
  EXPECT_NE(ReadFile(boxLog).find("タスクトレイに Lumivera Manager"), std::string::npos);
  EXPECT_TRUE(PostMessage(h, WM_CLOSE, 0, 0));
  EXPECT_TRUE(cal->waitForFinished(30000));
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(FindWindow("#32770", "Lumivera 2001"), nullptr);
}

TEST_F(ProgramFolder, RunGuardsExcludeTheirOwnKindOnly) {
  QProcess* cal = Start({});
  ASSERT_NE(WaitForWindow("Lumivera 2001"), nullptr);
  // A second calendar ends silently; the settings-only run and a mail run go on.
  EXPECT_NE(Run({}).find("RunCalendar(): another instance runs"), std::string::npos);
  EXPECT_NE(RunSettingsSheet().find("RunSettingsOnly(): running"), std::string::npos);
  EXPECT_NE(Run({"/newmail"}).find("RunNewMailList(): running"), std::string::npos);

  // The mail runs and the new-mail list share one guard.
  {
    CNamedSemaphore mailGuard(LoadString(2003));
    ASSERT_TRUE(mailGuard.TryAcquire());
    EXPECT_NE(Run({"/mail"}).find("RunMail(): another instance runs"), std::string::npos);
    EXPECT_NE(Run({"/mail_auto"}).find("RunMail(): another instance runs"), std::string::npos);
    EXPECT_NE(Run({"/newmail"}).find("RunNewMailList(): another instance runs"), std::string::npos);
  }

  // A killed holder frees its guard at once.
  ::kill(static_cast<pid_t>(cal->processId()), SIGKILL);
  cal->waitForFinished(5000);
  CNamedSemaphore calendarGuard(LoadString(2001));
  EXPECT_TRUE(calendarGuard.TryAcquire());
}

// A runtime folder that cannot be used stops every run with a message naming it,
// and never passes for another instance holding the run's guard.
TEST_F(ProgramFolder, RefusedRuntimeFolderIsReportedByEveryRun) {
  for (const lumitest::RefusedRuntimeDir& c : lumitest::RefusedRuntimeDirs()) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && ::geteuid() != 0) continue;
    const std::string runtime = lumitest::MakeRefusedRuntimeDir(c);
    for (const char* run : {"", "/c", "/mail", "/mail_auto", "/newmail"}) {
      SCOPED_TRACE(run);
      ::unlink(boxLog.c_str());
      QProcess* p =
          Start(*run ? QStringList{run} : QStringList{}, {{"XDG_RUNTIME_DIR", QString::fromStdString(runtime)}});
      ASSERT_TRUE(p->waitForFinished(15000));
      EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(p->exitCode(), 1);
      const std::string err = p->readAllStandardError().toStdString();
      const std::string box = ReadFile(boxLog);
      for (const std::string& shown : {err, box}) {
        EXPECT_NE(shown.find(lumitest::RefusedRuntimeDirHeadline(runtime)), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.reason), std::string::npos) << shown;
      }
      EXPECT_EQ(err.find("another instance"), std::string::npos) << err;
      EXPECT_EQ(err.find("(): running"), std::string::npos) << err;
    }
  }
}

}  // namespace
