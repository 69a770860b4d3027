// Checks against a real POP3 server: the dovecot that the test run started (the
// CTest fixture "dovecot" describes it in the state file LUMI_DOVECOT_STATE), or,
// when the program is run by hand without it, one of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "mail/Pop3.h"
#include "shared/account/InvertedFile.h"
#include "tests/mail/Pop3Run.h"
#include "tests/mail/dovecot/DovecotServer.h"
#include "tests/platform/net/LoopbackPeer.h"
#include "tests/support/TestEnv.h"

namespace {

using lumitest::DovecotServer;
using lumitest::Pop3Login;
using lumitest::Pop3Outcome;
using lumitest::RunPop3Check;

// The server is found or started on the first call and then shared by all tests in the program, so
// each test adds a user of its own to keep its mailbox apart.
DovecotServer& Server() {
  static std::unique_ptr<DovecotServer> server = [] {
    std::string error;
    std::unique_ptr<DovecotServer> s;
    s = DovecotServer::Attach(LUMI_DOVECOT_STATE, &error);
    if (!s) s = DovecotServer::Start(&error);
    if (!s) ADD_FAILURE() << "no dovecot: " << error;
    return s;
  }();
  // A reference cannot stand for a missing server, so the program ends here; the reason has
  // already been recorded as a test failure.
  if (!server) std::abort();
  return *server;
}

std::string Invert(std::string bytes) {
  CInvertedFile::Invert(bytes.data(), bytes.size());
  return bytes;
}

// Number 3 becomes /msg00000003.mdt. A missing file gives an empty string, which the tests use to
// show that nothing was stored under a number.
std::string Stored(const std::string& folder, int number) {
  char name[32];
  std::snprintf(name, sizeof name, "/msg%08d.mdt", number);
  return lumitest::FileExists(folder + name) ? Invert(lumitest::ReadFile(folder + name)) : std::string();
}

// The header lines end in a bare LF, while the server sends CR LF. Stored mails are therefore
// compared with what the server returns, not with this text.
std::string Mail(int i, const std::string& body) {
  return "From: sender@example.jp\nTo: taro@example.jp\nSubject: mail " + std::to_string(i) +
         "\nMessage-ID: <dovecot-" + std::to_string(i) + "@example.jp>\n\n" + body;
}

// One address serves as both the server's and the client's own, so a test can choose where its
// login appears to come from.
Pop3Login Login(const std::string& user, const std::string& password, bool apop = false,
                const std::string& address = "127.0.0.1") {
  Pop3Login l;
  l.server = address;
  l.port = static_cast<unsigned>(Server().Port());
  l.user = user;
  l.password = password;
  l.apop = apop;
  l.localAddress = address;
  return l;
}

TEST(Pop3Dovecot, ChecksStoreEachMailOnceAndByteForByte) {
  const std::string user = Server().AddUser("all", "pw-all");
  Server().Deliver(user, Mail(1, "plain text\n.a line that begins with a dot\n..two dots\n"));
  // The lone dot inside the body must not be taken for the end of the message.
  Server().Deliver(user, Mail(2, "CR LF lines\r\nalready\r\n.\r\nnot the end\r\n"));
  // Escape sequences and bytes above 0x7f have to pass through without any conversion.
  Server().Deliver(user, Mail(3, "\x1b$B$3$s$K$A$O\x1b(B\n\x83\x5c\x95\x5c \xff\n"));
  const std::string folder = lumitest::MakeTempDir("usr");

  const Pop3Outcome first = RunPop3Check(Login(user, "pw-all"), folder);
  ASSERT_TRUE(first.finished);
  ASSERT_EQ(first.result, CPop3::kResultDone) << Server().LogTail();
  EXPECT_EQ(first.newMails, 3u);
  EXPECT_EQ(first.total, 3u);
  EXPECT_EQ(first.stored, 1);
  for (int n = 1; n <= 3; ++n) {
    const std::string sent = Server().RawRetr(user, "pw-all", n);
    // A missing stored file also reads as empty, so without this check two empty strings would
    // count as a match.
    ASSERT_FALSE(sent.empty());
    // Server messages count from 1 and stored files from 0, hence n - 1.
    EXPECT_EQ(Stored(folder, n - 1), sent) << "message " << n;
  }
  // The stored file keeps the doubled dot of the POP3 transfer: the line was delivered with one
  // dot and is kept with two.
  EXPECT_NE(Stored(folder, 0).find("\r\n..a line that begins with a dot\r\n"), std::string::npos);
  const std::string index = lumitest::ReadFile(folder + "/newmessage.txt");
  EXPECT_EQ(index, folder + "/msg00000000.mdt\r\n" + folder + "/msg00000001.mdt\r\n" + folder + "/msg00000002.mdt\r\n");

  // The same folder is used again, so the ids saved by the first check mark all three mails as
  // received. The total stays 3 because checking leaves the mails on the server.
  const Pop3Outcome second = RunPop3Check(Login(user, "pw-all"), folder);
  EXPECT_EQ(second.result, CPop3::kResultDone);
  EXPECT_EQ(second.newMails, 0u);
  EXPECT_EQ(second.total, 3u);
  EXPECT_EQ(Stored(folder, 3), "");
  EXPECT_EQ(lumitest::ReadFile(folder + "/newmessage.txt"), index);

  Server().Deliver(user, Mail(4, "the fourth\n"));
  const Pop3Outcome third = RunPop3Check(Login(user, "pw-all"), folder);
  EXPECT_EQ(third.result, CPop3::kResultDone);
  EXPECT_EQ(third.newMails, 1u);
  EXPECT_EQ(third.total, 4u);
  // Numbering goes on where the first check stopped, so the fourth mail gets number 3 and the
  // index grows by one line.
  EXPECT_EQ(Stored(folder, 3), Server().RawRetr(user, "pw-all", 4));
  EXPECT_EQ(Stored(folder, 4), "");
  EXPECT_EQ(lumitest::ReadFile(folder + "/newmessage.txt"), index + folder + "/msg00000003.mdt\r\n");
}

TEST(Pop3Dovecot, ApopLogsInAndHostNamesResolve) {
  const std::string user = Server().AddUser("apop", "pw-apop");
  Server().Deliver(user, Mail(1, "for APOP\n"));
  const Pop3Outcome apop = RunPop3Check(Login(user, "pw-apop", true), lumitest::MakeTempDir("usr"));
  EXPECT_EQ(apop.result, CPop3::kResultDone) << Server().LogTail();
  EXPECT_EQ(apop.newMails, 1u);
  // A plain login would also end with success, so the progress code is what proves that APOP was
  // used.
  EXPECT_NE(std::find(apop.progress.begin(), apop.progress.end(), CPop3::kProgressApop), apop.progress.end());

  Pop3Login byName = Login(user, "pw-apop");
  byName.server = "localhost";
  // A fresh folder has no saved ids, so the mail fetched by the check above counts as new again.
  const Pop3Outcome named = RunPop3Check(byName, lumitest::MakeTempDir("usr"));
  EXPECT_EQ(named.result, CPop3::kResultDone) << Server().LogTail();
  EXPECT_EQ(named.progress.front(), CPop3::kProgressLookup);
  EXPECT_EQ(named.newMails, 1u);
}

// Each refused login comes from an address of its own: dovecot slows down every
// later login from a client address after a failure from there.
TEST(Pop3Dovecot, WrongPasswordWithApopGives6) {
  const std::string user = Server().AddUser("badapop", "right");
  Server().Deliver(user, Mail(1, "x\n"));
  const std::string folder = lumitest::MakeTempDir("usr");
  const Pop3Outcome o = RunPop3Check(Login(user, "wrong", true, "127.0.0.2"), folder);
  // A refused APOP login has a result of its own, unlike the refused plain login in the next test.
  EXPECT_EQ(o.result, CPop3::kResultApopFailed);
  EXPECT_EQ(Stored(folder, 0), "");
}

TEST(Pop3Dovecot, WrongPasswordWithUserAndPassGives2) {
  const std::string user = Server().AddUser("badpass", "right");
  Server().Deliver(user, Mail(1, "x\n"));
  const std::string folder = lumitest::MakeTempDir("usr");
  const Pop3Outcome o = RunPop3Check(Login(user, "wrong", false, "127.0.0.3"), folder);
  EXPECT_EQ(o.result, CPop3::kResultFailed);
  EXPECT_EQ(Stored(folder, 0), "");
}

TEST(Pop3Dovecot, ClosedPortGives2) {
  Pop3Login l = Login("nobody", "x");
  // Only the port is replaced, by one where nothing listens, so the check fails before the user
  // name matters.
  l.port = static_cast<unsigned>(lumitest::UnusedPort());
  const Pop3Outcome o = RunPop3Check(l, lumitest::MakeTempDir("usr"));
  EXPECT_EQ(o.result, CPop3::kResultFailed);
}

}  // namespace
