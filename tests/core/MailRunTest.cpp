// A scheduled mail check of the real program against a real POP3 server: the
// profile's mailbox lands in its mail folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QFile>
#include <QProcess>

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
  const std::string mails[] = {"Subject: one\n\nfirst\n", "Subject: two\n\nsecond\n.dot\n"};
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

  QProcess run;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("LUMIVERA_MSGBOX_LOG", QString::fromStdString(dir + "/boxes.log"));
  run.setProcessEnvironment(env);
  run.start(QString::fromStdString(dir + "/Lumivera2001"), {"/mail_auto"});
  ASSERT_TRUE(run.waitForFinished(30000)) << "the mail run did not end by itself";
  EXPECT_EQ(lumitest::ReadFile(dir + "/boxes.log"), "");  // no failure was reported

  for (int n = 0; n < 2; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/msg%08d.mdt", n);
    EXPECT_TRUE(fsys::Exists(folder + name)) << folder + name << "\n" << server->LogTail();
  }
  EXPECT_FALSE(fsys::Exists(folder + "/msg00000002.mdt"));
  EXPECT_NE(lumitest::ReadFile(folder + "/newmessage.txt"), "");
}

}  // namespace
