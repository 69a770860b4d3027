/*
 * Sets up what the tray tests need in place of the real main program: a temporary program folder
 * whose script logs each start, a second process that shows a calendar window, and a mail profile
 * written to the account store. The waits for starts and for windows rest on one polling loop that
 * keeps handling Qt events, so a dialog living in the test's own process goes on working
 * meanwhile. Script and tests meet only in starts.log, which is read afresh on each look.
 */
#include "tests/tray/TrayTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sstream>

#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/WindowFind.h"
#include "platform/Wnd.h"
#include "shared/ModulePath.h"
#include "shared/account/AccountList.h"
#include "tests/support/TestEnv.h"

namespace traytest {

// The condition is tested before the clock, so it runs at least once, and one that holds already
// succeeds even with a timeout of 0.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!condition()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

std::string AddProfile(const std::string& nameUtf8, bool withOldMail) {
  CAccountList accounts;
  accounts.SetPaths();
  EXPECT_GE(accounts.Load(), 0);
  MailProfile p;
  p.field[MailProfile::kName] = cp932::FromUtf8(nameUtf8);
  p.field[MailProfile::kServer] = "127.0.0.1";
  EXPECT_EQ(accounts.Add(p), 1);
  EXPECT_GE(accounts.Save(), 1);
  MailProfile stored;
  // Only the name and server were set on p, so the folder is taken from the record the list now
  // holds.
  EXPECT_EQ(accounts.FindCopy(p.Name(), &stored), 1);
  if (withOldMail) fsys::CreateDirectory(stored.Folder() + "/OldMail");
  return stored.Folder();
}

StandInFolder::StandInFolder() {
  m_dir = lumitest::MakeTempDir("program folder");
  // A start without arguments logs "0:", one with a and b logs "2:a|b". The log is found through
  // the script's own path, whatever the working directory.
  lumitest::WriteFile(m_dir + "/Lumivera2001",
                      "#!/bin/sh\n"
                      "line=\"$#:\"; sep=\"\"\n"
                      "for a in \"$@\"; do line=\"$line$sep$a\"; sep=\"|\"; done\n"
                      "echo \"$line\" >> \"$(dirname \"$0\")/starts.log\"\n");
  QFile::setPermissions(QString::fromStdString(m_dir + "/Lumivera2001"),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  CModulePath::OverrideForTesting(m_dir, "Traymate");
}

StandInFolder::~StandInFolder() { CModulePath::OverrideForTesting(""); }

std::vector<std::string> StandInFolder::Starts() const {
  std::istringstream in(lumitest::ReadFile(m_dir + "/starts.log"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A timeout is not reported: the caller gets the lines so far. Asking for one start too many with
// a short timeout therefore shows that nothing further was started.
std::vector<std::string> StandInFolder::WaitForStarts(std::size_t count, int timeoutMs) const {
  WaitUntil([&] { return Starts().size() >= count; }, timeoutMs);
  return Starts();
}

CalendarPeer::CalendarPeer(const std::string& answer, const std::string& folder)
    : m_process(std::make_unique<QProcess>()) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  m_process->setProcessEnvironment(env);
  m_process->start(QCoreApplication::applicationDirPath() + "/tray_calendar_peer",
                   {QString::fromStdString(answer), QString::fromStdString(folder)});
  if (!m_process->waitForStarted(5000)) return;
  // The window stays null when the peer does not show it in time, so tests check Window() before
  // relying on it.
  WaitUntil([this] { return (m_window = FindWindow("#32770", "Lumivera 2001")) != nullptr; });
}

CalendarPeer::~CalendarPeer() {
  if (m_window) PostMessage(m_window, WM_CLOSE, 0, 0);
  if (!m_process->waitForFinished(10000)) {
    m_process->kill();
    m_process->waitForFinished(5000);
  }
}

}  // namespace traytest
