/*
 * Checks the POP3 client end to end against a server whose replies and faults are set by a script.
 * A test alters a Pop3Script, starts the server with it, runs RunPop3Check on a temporary folder
 * and then compares three things: the commands the server recorded, the codes and result the
 * client posted, and the files left in the folder. The helpers at the top build mails and logins
 * and read or write the inverted files. The script must be complete before the server is built,
 * since the server works on its own copy.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "mail/Pop3.h"
#include "mail/Pop3EntryList.h"
#include "platform/Cp932.h"
#include "platform/net/HostLookup.h"
#include "shared/account/InvertedFile.h"
#include "tests/mail/Pop3Run.h"
#include "tests/mail/ScriptedPop3Server.h"
#include "tests/support/TestEnv.h"

namespace {

using lumitest::Pop3Login;
using lumitest::Pop3Outcome;
using lumitest::Pop3Script;
using lumitest::RunPop3Check;
using lumitest::ScriptedMail;
using lumitest::ScriptedPop3Server;

// Works on its own copy of the bytes. The helpers below use the same call to write a list and to
// read it back.
std::string Invert(std::string bytes) {
  CInvertedFile::Invert(bytes.data(), bytes.size());
  return bytes;
}

// The doubled dot is what a POP3 server sends for a line that begins with a dot. Stored mails are
// compared with this very text, so the doubling is expected on disk too.
std::string Wire(int i, const std::string& extraBody = "") {
  return "From: sender" + std::to_string(i) + "@example.jp\r\nMessage-ID: <m" + std::to_string(i) +
         "@example.jp>\r\nSubject: mail " + std::to_string(i) + "\r\n\r\nbody of " + std::to_string(i) +
         "\r\n..a line that began with a dot\r\n" + extraBody;
}

Pop3Script ThreeMails() {
  Pop3Script s;
  for (int i = 1; i <= 3; ++i) s.mails.push_back({Wire(i), "uid-" + std::to_string(i)});
  return s;
}

// User and password come from the given script, so the login succeeds unless the server was
// started with other ones.
Pop3Login LoginFor(const ScriptedPop3Server& server, const Pop3Script& s, bool apop = false) {
  Pop3Login l;
  l.port = static_cast<unsigned>(server.Port());
  l.user = s.user;
  l.password = s.password;
  l.apop = apop;
  return l;
}

void WriteIdList(const std::string& folder, const char* name, const std::vector<std::string>& ids) {
  std::string text;
  for (const auto& id : ids) text += id + "\r\n";
  lumitest::WriteFile(folder + "/" + name, Invert(text));
}

// Counterpart of WriteIdList: undoes the inversion and cuts at each CRLF, which must also follow
// the last id. An empty text gives an empty list.
std::vector<std::string> ReadIdList(const std::string& folder, const char* name) {
  std::vector<std::string> ids;
  const std::string text = Invert(lumitest::ReadFile(folder + "/" + name));
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t e = text.find("\r\n", at);
    ids.push_back(text.substr(at, e - at));
    at = e + 2;
  }
  return ids;
}

// Counts up from msg00000000.mdt and stops at the first number without a file, so the result is in
// storing order and a mail after a gap would not be seen.
std::vector<std::string> StoredMails(const std::string& folder) {
  std::vector<std::string> mails;
  for (int n = 0;; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/msg%08d.mdt", n);
    if (!lumitest::FileExists(folder + name)) break;
    mails.push_back(Invert(lumitest::ReadFile(folder + name)));
  }
  return mails;
}

int TempFilesIn(const std::string& folder) {
  int n = 0;
  // rfind with position 0 can match only at the start of the name, which makes it a prefix test.
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().rfind("pop", 0) == 0) ++n;
  return n;
}

// Compares whole entries, so the text must include the line end that was traced.
bool HasTrace(const Pop3Outcome& o, const std::string& text) {
  return std::find(o.traces.begin(), o.traces.end(), text) != o.traces.end();
}

// The main path: uid-2 is already listed, so of three mails only 1 and 3 are fetched. "UIDL 1"
// tries whether the server knows the command before the full listing is asked for.
TEST(Pop3Scripted, UidlSkipsKnownMailsAndStoresTheOthersAsSent) {
  Pop3Script s = ThreeMails();
  ScriptedPop3Server server(s);
  const std::string folder = lumitest::MakeTempDir("usr");
  WriteIdList(folder, "uidl.lst", {"uid-2"});
  const Pop3Outcome o = RunPop3Check(LoginFor(server, s), folder);
  ASSERT_TRUE(o.finished);
  EXPECT_EQ(o.result, CPop3::kResultDone);
  EXPECT_EQ(o.newMails, 2u);
  EXPECT_EQ(o.total, 3u);
  EXPECT_EQ(server.Commands(), (std::vector<std::string>{"USER taro", "PASS secret", "STAT", "UIDL 1", "UIDL", "RETR 1",
                                                         "RETR 3", "QUIT"}));
  EXPECT_EQ(o.progress, (std::vector<int>{0, 1, 2, 3, 4, 5, 7, 7, 7, 8, 10}));
  std::vector<WPARAM> handled;
  for (const auto& r : o.retrieving) {
    handled.push_back(r.first);
    EXPECT_EQ(r.second, 3);
  }
  // The skipped mail counts as handled: the window is told 0 to 3 of 3, although only two mails
  // were fetched.
  EXPECT_EQ(handled, (std::vector<WPARAM>{0, 1, 2, 3}));
  // The closing dot line is stored as part of each mail, hence the ".\r\n" added here and in the
  // later tests.
  EXPECT_EQ(StoredMails(folder), (std::vector<std::string>{Wire(1) + ".\r\n", Wire(3) + ".\r\n"}));
  // The new list holds the ids of all mails on the server, the known one included, or uid-2 would
  // be fetched at the next check.
  EXPECT_EQ(ReadIdList(folder, "uidl.lst"), (std::vector<std::string>{"uid-1", "uid-2", "uid-3"}));
  // The Message-IDs of the mails that came are kept too.
  EXPECT_EQ(ReadIdList(folder, "msgid.lst"), (std::vector<std::string>{"<m1@example.jp>", "<m3@example.jp>"}));
  EXPECT_EQ(TempFilesIn(folder), 0);
  EXPECT_TRUE(HasTrace(o, "CPop3::Exit\n"));
}

TEST(Pop3Scripted, WithoutUidlTheHeadersAreAskedForFirst) {
  Pop3Script s = ThreeMails();
  s.uidl = false;
  ScriptedPop3Server server(s);
  const std::string folder = lumitest::MakeTempDir("usr");
  WriteIdList(folder, "msgid.lst", {"<m2@example.jp>"});
  const Pop3Outcome o = RunPop3Check(LoginFor(server, s), folder);
  EXPECT_EQ(o.result, CPop3::kResultDone);
  EXPECT_EQ(server.Commands(), (std::vector<std::string>{"USER taro", "PASS secret", "STAT", "UIDL 1", "TOP 1 0",
                                                         "TOP 2 0", "TOP 3 0", "RETR 1", "RETR 3", "QUIT"}));
  EXPECT_EQ(o.newMails, 2u);
  // The code for this step is posted once for the whole round of TOP commands, not once per mail.
  EXPECT_EQ(std::count(o.progress.begin(), o.progress.end(), 6), 1);
  EXPECT_EQ(ReadIdList(folder, "msgid.lst"),
            (std::vector<std::string>{"<m1@example.jp>", "<m2@example.jp>", "<m3@example.jp>"}));
  // With no UIDL answers there are no ids to keep, but the file is still written, as an empty
  // list.
  EXPECT_EQ(ReadIdList(folder, "uidl.lst"), std::vector<std::string>{});
  EXPECT_EQ(StoredMails(folder).size(), 2u);
}

// The last resort: a known mail can be recognised only while it is being downloaded. All three are
// fetched, mail 2 is dropped on its Message-ID, and newMails is 2 while total stays 3.
TEST(Pop3Scripted, WithNeitherUidlNorTopKnownMailsAreFetchedAndThrownAway) {
  Pop3Script s = ThreeMails();
  s.uidl = false;
  s.top = false;
  // A new mail that quotes a known Message-ID in its body stays new.
  s.mails[0].wire = Wire(1, "> Message-ID: <m2@example.jp>\r\nMessage-ID: <m2@example.jp>\r\n");
  ScriptedPop3Server server(s);
  const std::string folder = lumitest::MakeTempDir("usr");
  WriteIdList(folder, "msgid.lst", {"<m2@example.jp>"});
  const Pop3Outcome o = RunPop3Check(LoginFor(server, s), folder);
  EXPECT_EQ(o.result, CPop3::kResultDone);
  EXPECT_EQ(server.CommandsStartingWith("RETR"), (std::vector<std::string>{"RETR 1", "RETR 2", "RETR 3"}));
  EXPECT_EQ(o.newMails, 2u);
  EXPECT_EQ(o.total, 3u);
  EXPECT_EQ(StoredMails(folder), (std::vector<std::string>{s.mails[0].wire + ".\r\n", Wire(3) + ".\r\n"}));
  EXPECT_TRUE(HasTrace(o, CP932(" ダウンロード中だけど一致する MSG-ID あり\n")));
  EXPECT_EQ(TempFilesIn(folder), 0);
}

// One fault: change edits the server's script, apop picks the login, and result and quit say how
// the client must end and whether it still sends QUIT.
struct EarlyEnd {
  const char* what;
  std::function<void(Pop3Script&)> change;
  bool apop;
  int result;
  bool quit;
};

TEST(Pop3Scripted, ExchangesThatEndEarly) {
  // The STAT case is stricter than IsOk, which accepts "+ok": the STAT reply has to start with
  // capitals. A refused TOP or a bad UIDL listing ends the check without QUIT, the other failures
  // with it.
  const EarlyEnd cases[] = {
      {"TOP refused at message 2",
       [](Pop3Script& s) {
         s.uidl = false;
         s.topFailsAt = 2;
       },
       false, CPop3::kResultFailed, false},
      {"lower-case +ok for STAT", [](Pop3Script& s) { s.statReply = "+ok 3 100\r\n"; }, false, CPop3::kResultFailed,
       true},
      {"STAT without a count", [](Pop3Script& s) { s.statReply = "+OK\r\n"; }, false, CPop3::kResultFailed, true},
      {"malformed UIDL line", [](Pop3Script& s) { s.uidlListing = "1 uid-1\r\nuid-2\r\n"; }, false,
       CPop3::kResultFailed, false},
      {"UIDL line without an id", [](Pop3Script& s) { s.uidlListing = "1\r\n"; }, false, CPop3::kResultFailed, false},
      {"negative greeting", [](Pop3Script& s) { s.greeting = "-ERR go away\r\n"; }, false, CPop3::kResultFailed, true},
      {"wrong password", [](Pop3Script& s) { s.password = "other"; }, false, CPop3::kResultFailed, true},
      {"APOP refused", [](Pop3Script& s) { s.password = "other"; }, true, CPop3::kResultApopFailed, true},
      {"close instead of the QUIT reply", [](Pop3Script& s) { s.closeInsteadOfQuitReply = true; }, false,
       CPop3::kResultFailed, true},
  };
  for (const auto& c : cases) {
    Pop3Script s = ThreeMails();
    c.change(s);
    ScriptedPop3Server server(s);
    const std::string folder = lumitest::MakeTempDir("usr");
    // Built from an unchanged script, so a changed password is known to the server alone: the
    // client sends "secret" while the server wants "other".
    Pop3Login login = LoginFor(server, ThreeMails(), c.apop);
    const Pop3Outcome o = RunPop3Check(login, folder);
    ASSERT_TRUE(o.finished) << c.what;
    EXPECT_EQ(o.result, c.result) << c.what;
    EXPECT_EQ(!server.CommandsStartingWith("QUIT").empty(), c.quit) << c.what;
    // This holds even for the last case, where all three mails have come in before the QUIT reply
    // fails. Mails are stored only after the whole exchange has succeeded.
    EXPECT_TRUE(StoredMails(folder).empty()) << c.what;
    EXPECT_EQ(TempFilesIn(folder), 0) << c.what;
    // A failed check must not write the list, or mails that were never stored would count as known
    // next time.
    EXPECT_FALSE(lumitest::FileExists(folder + "/uidl.lst")) << c.what;
    EXPECT_EQ(o.progress.back(), CPop3::kProgressDone) << c.what;
  }
}

TEST(Pop3Scripted, ApopLogsInWithTheDigestOfTheStamp) {
  Pop3Script s = ThreeMails();
  s.greeting = "+OK POP3 server ready <1896.697170952@dbc.mtview.ca.us>\r\n";
  s.user = "mrose";
  s.password = "tanstaaf";
  ScriptedPop3Server server(s);
  const Pop3Outcome o = RunPop3Check(LoginFor(server, s, true), lumitest::MakeTempDir("usr"));
  EXPECT_EQ(o.result, CPop3::kResultDone);
  ASSERT_FALSE(server.Commands().empty());
  // The digest is the MD5 of the stamp, angle brackets included, directly followed by the
  // password.
  EXPECT_EQ(server.Commands()[0], "APOP mrose c4c9334bac560ecc979e58001b3e22fb");
  EXPECT_EQ(o.progress[2], CPop3::kProgressApop);
}

// Without a stamp there is nothing to compute a digest from. The client gives up and does not fall
// back to USER and PASS, which would send the password in the clear.
TEST(Pop3Scripted, ApopWithoutStampSendsNothing) {
  Pop3Script s = ThreeMails();
  s.greeting = "+OK ready, no stamp here\r\n";
  ScriptedPop3Server server(s);
  const Pop3Outcome o = RunPop3Check(LoginFor(server, s, true), lumitest::MakeTempDir("usr"));
  EXPECT_EQ(o.result, CPop3::kResultApopFailed);
  // Gives a command that might still be on its way time to reach the server, so that the empty
  // list proves something.
  lumitest::RunEventsFor(50);
  EXPECT_TRUE(server.Commands().empty());
}

// A count of 0 from STAT ends the check there: neither UIDL nor QUIT follows, yet the result is a
// success and the lists are written.
TEST(Pop3Scripted, EmptyMailboxEndsAtOnceWithoutQuit) {
  Pop3Script s;
  ScriptedPop3Server server(s);
  const std::string folder = lumitest::MakeTempDir("usr");
  const Pop3Outcome o = RunPop3Check(LoginFor(server, s), folder);
  EXPECT_EQ(o.result, CPop3::kResultDone);
  EXPECT_EQ(o.newMails, 0u);
  EXPECT_EQ(o.total, 0u);
  EXPECT_EQ(server.Commands(), (std::vector<std::string>{"USER taro", "PASS secret", "STAT"}));
  // Stored as a finished check: empty id lists, an empty index.
  EXPECT_EQ(lumitest::ReadFile(folder + "/uidl.lst"), "");
  EXPECT_EQ(lumitest::ReadFile(folder + "/msgid.lst"), "");
  EXPECT_EQ(lumitest::ReadFile(folder + "/newmessage.txt"), "");
}

// The server sends half of mail 2 and then nothing, so the 300 ms run out during the retrieval.
TEST(Pop3Scripted, SilenceInTheMiddleOfAMailTimesOutAndLeavesNothing) {
  Pop3Script s = ThreeMails();
  s.silentInMail = 2;
  ScriptedPop3Server server(s);
  const std::string folder = lumitest::MakeTempDir("usr");
  Pop3Login login = LoginFor(server, s);
  login.timeoutMs = 300;
  const Pop3Outcome o = RunPop3Check(login, folder);
  EXPECT_EQ(o.result, CPop3::kResultTimeout);
  EXPECT_TRUE(HasTrace(o, "RetrieveMail(): EVENT_TIMEOUT\n"));
  EXPECT_TRUE(server.CommandsStartingWith("QUIT").empty());
  EXPECT_EQ(TempFilesIn(folder), 0);  // mail 1 was complete, mail 2 cut off: both gone
  EXPECT_TRUE(StoredMails(folder).empty());
  EXPECT_FALSE(lumitest::FileExists(folder + "/newmessage.txt"));
}

// Each gap of 150 ms stays under the limit of 400 ms, but the six pauses before the mail's lines
// add up to 900 ms. A limit on the whole mail would fail here, and the bound of 800 shows that the
// pauses took place.
TEST(Pop3Scripted, TheWaitCountsFromTheLastLine) {
  Pop3Script s;
  s.mails.push_back({Wire(1), "uid-1"});  // 7 lines, each after 150 ms: longer than the wait
  s.retrLinePauseMs = 150;
  ScriptedPop3Server server(s);
  const std::string folder = lumitest::MakeTempDir("usr");
  Pop3Login login = LoginFor(server, s);
  login.timeoutMs = 400;
  const Pop3Outcome o = RunPop3Check(login, folder);
  EXPECT_EQ(o.result, CPop3::kResultDone);
  EXPECT_GT(o.elapsedMs, 800);
  EXPECT_EQ(StoredMails(folder), (std::vector<std::string>{Wire(1) + ".\r\n"}));
}

// The same cut as in the silent case, but the closed connection is noticed as a failure and not as
// a time-out.
TEST(Pop3Scripted, CloseInTheMiddleOfAMailLeavesNothing) {
  Pop3Script s = ThreeMails();
  s.closeInMail = 2;
  ScriptedPop3Server server(s);
  const std::string folder = lumitest::MakeTempDir("usr");
  const Pop3Outcome o = RunPop3Check(LoginFor(server, s), folder);
  EXPECT_EQ(o.result, CPop3::kResultFailed);
  EXPECT_EQ(TempFilesIn(folder), 0);
  EXPECT_TRUE(StoredMails(folder).empty());
}

TEST(Pop3Scripted, BytesArriveExactlyHoweverTheyAreCut) {
  // 0 sends each reply in one write; 2 and 7 cut it at places that have nothing to do with line
  // ends.
  for (std::size_t writeSize : {std::size_t{0}, std::size_t{2}, std::size_t{7}}) {
    Pop3Script s = ThreeMails();
    using namespace std::string_literals;
    // The s suffix keeps the full length; a plain literal would end at the nul. The lone CR must
    // not be taken for a line end.
    s.mails[1].wire = "Subject: nul\r\n\r\nbefore\0after\r\nCR alone \r in a line\r\n"s;
    s.writeSize = writeSize;
    ScriptedPop3Server server(s);
    const std::string folder = lumitest::MakeTempDir("usr");
    const Pop3Outcome o = RunPop3Check(LoginFor(server, s), folder);
    EXPECT_EQ(o.result, CPop3::kResultDone) << writeSize;
    const auto stored = StoredMails(folder);
    ASSERT_EQ(stored.size(), 3u) << writeSize;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stored[i], s.mails[i].wire + ".\r\n") << writeSize << " mail " << i;
  }
}

// The second check uses the same folder, so it reads the list the first one wrote. An id of 300
// characters that was shortened on the way would no longer match and its mail would come again.
TEST(Pop3Scripted, LongUidlsAreRecognisedAtTheNextCheck) {
  Pop3Script s = ThreeMails();
  s.mails[1].uidl = std::string(300, 'U');
  ScriptedPop3Server server(s);
  const std::string folder = lumitest::MakeTempDir("usr");
  const Pop3Outcome first = RunPop3Check(LoginFor(server, s), folder);
  EXPECT_EQ(first.newMails, 3u);
  const Pop3Outcome second = RunPop3Check(LoginFor(server, s), folder);
  EXPECT_EQ(second.result, CPop3::kResultDone);
  EXPECT_EQ(second.newMails, 0u);
  // The server records both connections in one list: three RETR from the first check and none from
  // the second.
  EXPECT_EQ(server.CommandsStartingWith("RETR").size(), 3u);
}

TEST(Pop3Scripted, PasswordNeverReachesTheTrace) {
  Pop3Script s = ThreeMails();
  s.password = "TopSecret42";
  ScriptedPop3Server server(s);
  const Pop3Outcome o = RunPop3Check(LoginFor(server, s), lumitest::MakeTempDir("usr"));
  EXPECT_EQ(o.result, CPop3::kResultDone);
  bool sawPass = false;
  for (const auto& t : o.traces) {
    EXPECT_EQ(t.find("TopSecret42"), std::string::npos) << t;
    // The mask has eight stars for a password of eleven characters, so its length is not shown
    // either. Without sawPass the test would also pass if the PASS line were not traced at all.
    if (t == "SendMailServer(): PASS ********\r\n") sawPass = true;
  }
  EXPECT_TRUE(sawPass);
  EXPECT_TRUE(HasTrace(o, "SendMailServer(): STAT\r\n"));
}

TEST(Pop3Scripted, StopDuringRetrievalEndsWithoutQuit) {
  Pop3Script s = ThreeMails();
  // Silence in the first mail holds the client in the retrieval, so the stop cannot come after the
  // check has ended.
  s.silentInMail = 1;
  ScriptedPop3Server server(s);
  const std::string folder = lumitest::MakeTempDir("usr");
  const Pop3Outcome o = RunPop3Check(LoginFor(server, s), folder, nullptr, CPop3::kProgressRetrieving);
  EXPECT_EQ(o.result, CPop3::kResultAborted);
  EXPECT_TRUE(server.CommandsStartingWith("QUIT").empty());
  EXPECT_EQ(TempFilesIn(folder), 0);
}

TEST(Pop3Scripted, ClosedPortGivesResult2) {
  Pop3Login login;
  login.port = static_cast<unsigned>(lumitest::UnusedPort());
  login.user = "u";
  login.password = "p";
  const Pop3Outcome o = RunPop3Check(login, lumitest::MakeTempDir("usr"));
  EXPECT_EQ(o.result, CPop3::kResultFailed);
  // Nothing lies between the first code and the closing one because no connection came about.
  EXPECT_EQ(o.progress, (std::vector<int>{0, 10}));
}

TEST(Pop3Scripted, HostNamesAreLookedUpFirst) {
  Pop3Script s = ThreeMails();
  ScriptedPop3Server server(s);
  Pop3Login login = LoginFor(server, s);
  login.server = "localhost";
  const Pop3Outcome o = RunPop3Check(login, lumitest::MakeTempDir("usr"));
  EXPECT_EQ(o.result, CPop3::kResultDone);
  EXPECT_EQ(o.progress.front(), CPop3::kProgressLookup);
  EXPECT_EQ(o.newMails, 3u);
}

// A resolver that fails names it does not know and holds "slow.example" until
// released. Its state belongs to the lookups too: a worker may still be on its
// way in when the test is over.
class HeldResolver {
 public:
  // The resolver holds the shared state by value, so the state lives as long as any copy of the
  // resolver does.
  HeldResolver() : m_state(std::make_shared<State>()) {
    net::SetHostResolverForTesting([state = m_state](const std::string& name, std::vector<std::uint32_t>* out) {
      if (name != "slow.example") return net::WSAHOST_NOT_FOUND;
      std::unique_lock<std::mutex> lock(state->mutex);
      // Waits on the flag and not just on the signal, so a lookup that starts after the release
      // returns at once.
      state->cv.wait(lock, [&] { return state->release; });
      out->push_back(0x0100007f);
      return 0;
    });
  }
  // The resolver is taken out first, so new lookups do not come here. Then those still held are
  // let go, which is needed because their wait has no time limit.
  ~HeldResolver() {
    net::SetHostResolverForTesting(nullptr);
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->release = true;
    m_state->cv.notify_all();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable cv;
    bool release = false;
  };
  std::shared_ptr<State> m_state;
};

TEST(Pop3Scripted, LookupFailureTimeOutAndStop) {
  HeldResolver resolver;
  struct Case {
    const char* host;
    int abortAfter;
    int result;
    const char* trace;
  };
  // The held name is used twice: once the 300 ms run out, once the check is stopped as soon as the
  // lookup code is posted. A null trace means that none is checked.
  const Case cases[] = {
      {"unknown.example", -1, CPop3::kResultFailed, nullptr},
      {"slow.example", -1, CPop3::kResultTimeout, "AwaitDNSResult(): EVENT_TIMEOUT\n"},
      {"slow.example", CPop3::kProgressLookup, CPop3::kResultAborted, "AwaitDNSResult(): EVENT_ABORT\n"},
  };
  for (const auto& c : cases) {
    Pop3Login login;
    login.server = c.host;
    login.user = "u";
    login.timeoutMs = 300;
    const Pop3Outcome o = RunPop3Check(login, lumitest::MakeTempDir("usr"), nullptr, c.abortAfter);
    ASSERT_TRUE(o.finished) << c.host;
    EXPECT_EQ(o.result, c.result) << c.host;
    // No code between lookup and end: the client does not try to connect without an address.
    EXPECT_EQ(o.progress, (std::vector<int>{CPop3::kProgressLookup, CPop3::kProgressDone})) << c.host;
    if (c.trace) {
      EXPECT_TRUE(HasTrace(o, c.trace)) << c.host;
    }
  }
}

TEST(Pop3Scripted, ReplyTestsAndTheTextsTakenFromLines) {
  EXPECT_TRUE(CPop3::IsOk("+OK\r\n"));
  EXPECT_TRUE(CPop3::IsOk("+ok\r\n"));
  EXPECT_TRUE(CPop3::IsOk("+Ok hi\r\n"));
  // The reply has to end in CR LF; a bare LF is not accepted.
  EXPECT_FALSE(CPop3::IsOk("+OK\n"));
  EXPECT_FALSE(CPop3::IsOk("-ERR\r\n"));
  // The stamp runs from the first "<" to the last ">", whatever lies between. If no ">" follows
  // the "<", the result is empty.
  EXPECT_EQ(CPop3::GetApopStamp("+OK <a@b> x <c>\r\n"), "<a@b> x <c>");
  EXPECT_EQ(CPop3::GetApopStamp("+OK > before <\r\n"), "");
  EXPECT_EQ(CPop3::GetApopStamp("+OK <open only\r\n"), "");
  // The header name is matched in any case but only at the start of the line, so "X-Message-ID"
  // gives nothing. The id is cut like the stamp, up to the last ">".
  EXPECT_EQ(CPop3::GetMessageId("message-id: <x@y>\r\n"), "<x@y>");
  EXPECT_EQ(CPop3::GetMessageId("Message-ID:<x@y> (comment <z>)\r\n"), "<x@y> (comment <z>");
  EXPECT_EQ(CPop3::GetMessageId("Message-Id\r\n"), "");
  EXPECT_EQ(CPop3::GetMessageId("X-Message-ID: <x@y>\r\n"), "");
  EXPECT_EQ(CPop3::GetMessageId("Message-ID: none\r\n"), "");
}

}  // namespace
