// A scheduled mail check of the real program against a real POP3 server: the
// profile's mailbox lands in its mail folder, also when the program folder's path
// holds characters that CP932 cannot (/home/josé/); the new-mail list shows it,
// and marking the mails read turns them into saved-mail texts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "core/ProfileNames.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/Resources.h"
#include "platform/WindowFind.h"
#include "platform/Wnd.h"
#include "tests/mail/dovecot/DovecotServer.h"
#include "tests/support/LoopbackProfile.h"
#include "tests/support/ProgramFolder.h"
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
  const std::string mails[] = {"Subject: one\n\nfirst\n", "Subject: two\n\nsecond\n.dot\n",
                               "From: =?ISO-2022-JP?B?GyRCOzNFREJATzobKEI=?= <taro@example.jp>\n"
                               "Subject: =?ISO-2022-JP?B?GyRCRnxLXDhsJE43b0w+GyhC?=\n"
                               "Content-Type: text/plain; charset=ISO-2022-JP\n\n"
                               "\x1B$B$3$s$K$A$O\x1B(B\n"};
  for (const std::string& m : mails) server->Deliver(user, m);

  const std::string dir = lumitest::MakeTempDir(GetParam());  // UTF-8
  for (const char* exe : {"Lumivera2001", "Traymate"}) ASSERT_TRUE(lumitest::CopyProgram(exe, dir));
  std::string folder;
  ASSERT_NO_FATAL_FAILURE(lumitest::AddLoopbackProfile(dir, user, "secret-1", &folder));
  // The list only shows the mails; it starts no calendar of its own.
  TheProfileNames().SetEmailDisplay(0, 0, 1);

  auto run = lumitest::StartProgram(dir, "Lumivera2001", {"/mail_auto"});
  // The check ends by itself and the new-mail list appears.
  HWND list = nullptr;
  QElapsedTimer waited;
  waited.start();
  while (!list && waited.elapsed() < 30000 && run->state() != QProcess::NotRunning) {
    list = FindWindow("#32770", LoadString(500));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  ASSERT_NE(list, nullptr) << "no new-mail list\n" << server->LogTail();
  EXPECT_EQ(lumitest::ReadFile(dir + "/boxes.log"), "");  // no failure was reported

  // The folder is where the program folder really is, not a look-alike.
  const std::string fsFolder = fsys::ToFsPath(folder);
  ASSERT_EQ(fsFolder.rfind(dir + "/mbox/data/usr", 0), 0u) << fsFolder;
  for (int n = 0; n < 3; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/msg%08d.mdt", n);
    EXPECT_TRUE(lumitest::FileExists(fsFolder + name)) << fsFolder + name << "\n" << server->LogTail();
  }
  EXPECT_FALSE(lumitest::FileExists(fsFolder + "/msg00000003.mdt"));
  // The new-mail index names the stored mails so that they open again.
  const std::string index = lumitest::ReadFile(fsFolder + "/newmessage.txt");
  ASSERT_NE(index, "");
  const std::string first = index.substr(0, index.find("\r\n"));
  EXPECT_EQ(fsys::ToFsPath(first), fsFolder + "/msg00000000.mdt");
  EXPECT_TRUE(fsys::Exists(first));

  // "既着扱いする": every mail becomes a saved text, and the run ends.
  EXPECT_TRUE(PostMessage(list, WM_COMMAND, IDCANCEL, 0));
  ASSERT_TRUE(run->waitForFinished(30000)) << "the mail run did not end after marking the mails read";
  EXPECT_FALSE(lumitest::FileExists(fsFolder + "/newmessage.txt"));
  EXPECT_FALSE(lumitest::FileExists(fsFolder + "/msg00000000.mdt"));
  const std::string japanese = lumitest::ReadFile(fsFolder + "/OldMail/日本語の件名.txt");
  EXPECT_NE(cp932::ToUtf8(japanese).find("送信元  : 山田太郎 <taro@example.jp>\r\n"), std::string::npos) << japanese;
  EXPECT_NE(cp932::ToUtf8(japanese).find("\r\n\r\nこんにちは\r\n"), std::string::npos);
  EXPECT_TRUE(lumitest::FileExists(fsFolder + "/OldMail/one.txt"));
  EXPECT_TRUE(lumitest::FileExists(fsFolder + "/OldMail/two.txt"));
}

INSTANTIATE_TEST_SUITE_P(ProgramFolders, MailRun, ::testing::Values("program", "jos\xC3\xA9-program"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           return std::string(param.index == 0 ? "Ascii" : "NotInCp932");
                         });

}  // namespace
