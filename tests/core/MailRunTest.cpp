// A scheduled mail check of the real program against a real POP3 server: the
// profile's mailbox lands in its mail folder, the new-mail list shows it, and
// marking the mails read turns them into saved-mail texts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include "core/ProfileNames.h"
#include "platform/Cp932.h"
#include "platform/Resources.h"
#include "platform/WindowFind.h"
#include "platform/Wnd.h"

#include "platform/FileSystem.h"
#include "shared/ModulePath.h"
#include "shared/account/AccountList.h"
#include "tests/mail/dovecot/DovecotServer.h"
#include "tests/support/TestEnv.h"

namespace {

TEST(MailRun, MailAutoFetchesTheMailboxIntoTheProfilesFolder) {
  // The receive dialog speaks to port 110, which only root may serve.
  if (::geteuid() != 0) GTEST_SKIP() << "a POP3 server on port 110 needs root";
  std::string error;
  auto server = lumitest::DovecotServer::Start(&error, 110);
  if (!server) GTEST_SKIP() << "no POP3 server on port 110: " << error;
  const std::string user = server->AddUser("auto", "secret-1");
  const std::string mails[] = {"Subject: one\n\nfirst\n", "Subject: two\n\nsecond\n.dot\n",
                               "From: =?ISO-2022-JP?B?GyRCOzNFREJATzobKEI=?= <taro@example.jp>\n"
                               "Subject: =?ISO-2022-JP?B?GyRCRnxLXDhsJE43b0w+GyhC?=\n"
                               "Content-Type: text/plain; charset=ISO-2022-JP\n\n"
                               "\x1B$B$3$s$K$A$O\x1B(B\n"};
  for (const std::string& m : mails) server->Deliver(user, m);

  const std::string dir = lumitest::MakeTempDir("program");
  for (const char* exe : {"Lumivera2001", "Traymate"})
    ASSERT_TRUE(QFile::copy(QString::fromStdString(lumitest::BuildBinDir() + "/" + exe),
                            QString::fromStdString(dir + "/" + exe)));
  CModulePath::OverrideForTesting(dir);
  std::string folder;
  {
    CAccountList accounts;
    accounts.SetPaths();
    ASSERT_EQ(accounts.Load(), 0);
    MailProfile p;
    p.field[MailProfile::kName] = "loopback";
    p.field[MailProfile::kUser] = user;
    p.field[MailProfile::kPassword] = "secret-1";
    p.field[MailProfile::kServer] = "127.0.0.1";
    ASSERT_EQ(accounts.Add(p), 1);
    ASSERT_EQ(accounts.Save(), 1);
    MailProfile stored;
    ASSERT_EQ(accounts.FindCopy("loopback", &stored), 1);
    folder = stored.Folder();
  }
  CModulePath::OverrideForTesting("");
  // The list only shows the mails; it starts no calendar of its own.
  TheProfileNames().SetEmailDisplay(0, 0, 1);

  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("LUMIVERA_MSGBOX_LOG", QString::fromStdString(dir + "/boxes.log"));
  run.setProcessEnvironment(env);
  run.start(QString::fromStdString(dir + "/Lumivera2001"), {"/mail_auto"});
  // The check ends by itself and the new-mail list appears.
  HWND list = nullptr;
  QElapsedTimer waited;
  waited.start();
  while (!list && waited.elapsed() < 30000 && run.state() != QProcess::NotRunning) {
    list = FindWindow("#32770", LoadString(500));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  ASSERT_NE(list, nullptr) << "no new-mail list\n" << server->LogTail();
  EXPECT_EQ(lumitest::ReadFile(dir + "/boxes.log"), "");  // no failure was reported

  for (int n = 0; n < 3; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/msg%08d.mdt", n);
    EXPECT_TRUE(fsys::Exists(folder + name)) << folder + name << "\n" << server->LogTail();
  }
  EXPECT_FALSE(fsys::Exists(folder + "/msg00000003.mdt"));
  EXPECT_NE(lumitest::ReadFile(folder + "/newmessage.txt"), "");

  // "既着扱いする": every mail becomes a saved text, and the run ends.
  EXPECT_TRUE(PostMessage(list, WM_COMMAND, IDCANCEL, 0));
  ASSERT_TRUE(run.waitForFinished(30000)) << "the mail run did not end after marking the mails read";
  EXPECT_FALSE(fsys::Exists(folder + "/newmessage.txt"));
  EXPECT_FALSE(fsys::Exists(folder + "/msg00000000.mdt"));
  const std::string japanese = lumitest::ReadFile(fsys::ToFsPath(folder + "/OldMail/" + cp932::FromUtf8("日本語の件名.txt")));
  EXPECT_NE(cp932::ToUtf8(japanese).find("送信元  : 山田太郎 <taro@example.jp>\r\n"), std::string::npos) << japanese;
  EXPECT_NE(cp932::ToUtf8(japanese).find("\r\n\r\nこんにちは\r\n"), std::string::npos);
  EXPECT_TRUE(fsys::Exists(folder + "/OldMail/one.txt"));
  EXPECT_TRUE(fsys::Exists(folder + "/OldMail/two.txt"));
}

}  // namespace
