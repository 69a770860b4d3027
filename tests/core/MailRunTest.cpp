// A scheduled mail check of the real program against a real POP3 server: the
// profile's mailbox lands in its mail folder, also when the program folder's path
// holds characters that CP932 cannot (/home/josé/).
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

class MailRun : public ::testing::TestWithParam<const char*> {};

TEST_P(MailRun, MailAutoFetchesTheMailboxIntoTheProfilesFolder) {
  // The receive dialog speaks to port 110, which only root may serve.
  if (::geteuid() != 0) GTEST_SKIP() << "a POP3 server on port 110 needs root";
  std::string error;
  auto server = lumitest::DovecotServer::Start(&error, 110);
  if (!server) GTEST_SKIP() << "no POP3 server on port 110: " << error;
  const std::string user = server->AddUser("auto", "secret-1");
  const std::string mails[] = {"Subject: one\n\nfirst\n", "Subject: two\n\nsecond\n.dot\n"};
  for (const std::string& m : mails) server->Deliver(user, m);

  const std::string dir = lumitest::MakeTempDir(GetParam());  // UTF-8
  for (const char* exe : {"Lumivera2001", "Traymate"})
    ASSERT_TRUE(QFile::copy(QString::fromStdString(lumitest::BuildBinDir() + "/" + exe),
                            QString::fromStdString(dir + "/" + exe)));
  CModulePath::OverrideForTesting(fsys::FromFsPath(dir));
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

  // The folder is where the program folder really is, not a look-alike.
  const std::string fsFolder = fsys::ToFsPath(folder);
  ASSERT_EQ(fsFolder.rfind(dir + "/mbox/data/usr", 0), 0u) << fsFolder;
  for (int n = 0; n < 2; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/msg%08d.mdt", n);
    EXPECT_TRUE(lumitest::FileExists(fsFolder + name)) << fsFolder + name << "\n" << server->LogTail();
  }
  EXPECT_FALSE(lumitest::FileExists(fsFolder + "/msg00000002.mdt"));
  // The new-mail index names the stored mails so that they open again.
  const std::string index = lumitest::ReadFile(fsFolder + "/newmessage.txt");
  ASSERT_NE(index, "");
  const std::string first = index.substr(0, index.find("\r\n"));
  EXPECT_EQ(fsys::ToFsPath(first), fsFolder + "/msg00000000.mdt");
  EXPECT_TRUE(fsys::Exists(first));
}

INSTANTIATE_TEST_SUITE_P(ProgramFolders, MailRun, ::testing::Values("program", "jos\xC3\xA9-program"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           return std::string(param.index == 0 ? "Ascii" : "NotInCp932");
                         });

}  // namespace
