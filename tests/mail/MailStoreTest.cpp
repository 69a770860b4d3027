#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "mail/Pop3.h"
#include "mail/Pop3EntryList.h"
#include "mail/ProfileMailLists.h"
#include "mail/StoreSteps.h"
#include "platform/FileSystem.h"
#include "shared/account/InvertedFile.h"
#include "tests/support/TestEnv.h"

namespace {

std::string Invert(std::string bytes) {
  CInvertedFile::Invert(bytes.data(), bytes.size());
  return bytes;
}

std::string Counter(int v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<unsigned>(v) >> (8 * i)) & 0xff);
  return s;
}

// A retrieved mail as the client leaves it: a complemented temporary file.
CPop3Entry Retrieved(const std::string& folder, int number, const std::string& logical) {
  CPop3Entry e;
  e.messageNumber = number;
  e.tempPath = folder + "/pop" + std::to_string(number) + ".tmp";
  lumitest::WriteFile(e.tempPath, Invert(logical));
  return e;
}

std::vector<std::string> Ids(const CPop3EntryList& list) {
  std::vector<std::string> ids;
  for (const auto& e : list) ids.push_back(e.id);
  return ids;
}

TEST(MailStore, CounterHandsOutEachNumberOnce) {
  const std::string dir = lumitest::MakeTempDir("count");
  const std::string path = dir + "/msgcount.dat";
  EXPECT_EQ(CPop3EntryList::NextMessageNumber(path), 0);
  EXPECT_EQ(lumitest::ReadFile(path), Counter(0));
  EXPECT_EQ(CPop3EntryList::NextMessageNumber(path), 1);
  EXPECT_EQ(CPop3EntryList::NextMessageNumber(path), 2);
  EXPECT_EQ(lumitest::ReadFile(path), Counter(2));

  struct Case {
    std::string bytes;
    int next;
  };
  const Case cases[] = {
      {"", 1},                      // a 0-byte counter reads as 0
      {std::string("\x05", 1), 6},  // missing bytes stay 0
      {Counter(255), 256},
      {Counter(70000) + "junk", 70001},
  };
  for (const auto& c : cases) {
    lumitest::WriteFile(path, c.bytes);
    EXPECT_EQ(CPop3EntryList::NextMessageNumber(path), c.next);
  }
  EXPECT_EQ(CPop3EntryList::NextMessageNumber(dir + "/missing/msgcount.dat"), -1);
}

TEST(MailStore, FirstStoreOfANewProfile) {
  const std::string dir = lumitest::MakeTempDir("usr");
  const std::string mail1 = "Subject: one\r\n\r\n..dot kept\r\n.\r\n";
  const std::string mail2 = std::string("Subject: two\r\n\r\nnul \0 inside\r\n.\r\n", 33);
  CPop3EntryList list;
  list.Add(Retrieved(dir, 1, mail1));
  list.Add(Retrieved(dir, 3, mail2));
  ASSERT_EQ(list.StoreMails(dir), 1);
  EXPECT_EQ(lumitest::ReadFile(dir + "/msgcount.dat"), Counter(1));
  EXPECT_EQ(lumitest::ReadFile(dir + "/newmessage.txt"), dir + "/msg00000000.mdt\r\n" + dir + "/msg00000001.mdt\r\n");
  EXPECT_EQ(Invert(lumitest::ReadFile(dir + "/msg00000000.mdt")), mail1);
  EXPECT_EQ(Invert(lumitest::ReadFile(dir + "/msg00000001.mdt")), mail2);
  EXPECT_EQ(list[0].mailPath, dir + "/msg00000000.mdt");
  EXPECT_FALSE(lumitest::FileExists(dir + "/pop1.tmp"));

  // A later store appends, oldest first, and numbers on.
  CPop3EntryList later;
  later.Add(Retrieved(dir, 4, "x\r\n.\r\n"));
  ASSERT_EQ(later.StoreMails(dir), 1);
  EXPECT_EQ(lumitest::ReadFile(dir + "/newmessage.txt"),
            dir + "/msg00000000.mdt\r\n" + dir + "/msg00000001.mdt\r\n" + dir + "/msg00000002.mdt\r\n");
}

TEST(MailStore, EmptyStoreMakesTheIndexAndKeepsWhatItHeld) {
  const std::string dir = lumitest::MakeTempDir("usr");
  CPop3EntryList list;
  ASSERT_EQ(list.StoreMails(dir), 1);
  EXPECT_EQ(lumitest::ReadFile(dir + "/newmessage.txt"), "");
  lumitest::WriteFile(dir + "/newmessage.txt", "earlier\r\n");
  ASSERT_EQ(list.StoreMails(dir), 1);
  EXPECT_EQ(lumitest::ReadFile(dir + "/newmessage.txt"), "earlier\r\n");
  EXPECT_EQ(list.StoreMails(""), 0);
  EXPECT_EQ(list.StoreMails(dir + "/missing"), 0);
}

TEST(MailStore, StoreFailingOnItsSecondMailLeavesNothingHalfDone) {
  const std::string dir = lumitest::MakeTempDir("usr");
  lumitest::WriteFile(dir + "/newmessage.txt", dir + "/msg00000007.mdt\r\n");
  lumitest::WriteFile(dir + "/msgcount.dat", Counter(7));
  // The counter was reset by hand: number 9 is taken by an older mail.
  lumitest::WriteFile(dir + "/msg00000009.mdt", "older mail");
  CPop3EntryList list;
  list.Add(Retrieved(dir, 1, "first\r\n.\r\n"));
  list.Add(Retrieved(dir, 2, "second\r\n.\r\n"));
  list.Add(Retrieved(dir, 3, "third\r\n.\r\n"));
  EXPECT_EQ(list.StoreMails(dir), 0);
  EXPECT_EQ(lumitest::ReadFile(dir + "/newmessage.txt"), dir + "/msg00000007.mdt\r\n");
  EXPECT_EQ(lumitest::ReadFile(dir + "/msg00000009.mdt"), "older mail");

  list.DeleteFiles();  // what the receive dialog does next
  EXPECT_FALSE(lumitest::FileExists(dir + "/msg00000008.mdt"));
  EXPECT_EQ(lumitest::ReadFile(dir + "/msg00000009.mdt"), "older mail");
  for (const char* t : {"/pop1.tmp", "/pop2.tmp", "/pop3.tmp"}) EXPECT_FALSE(lumitest::FileExists(dir + t)) << t;
  // The numbers taken stay taken.
  EXPECT_EQ(CPop3EntryList::NextMessageNumber(dir + "/msgcount.dat"), 10);
}

TEST(MailStore, IdListsRoundTripComplemented) {
  const std::string dir = lumitest::MakeTempDir("usr");
  CPop3EntryList list;
  for (const char* id : {"000000016b25ff58", "<a@b>", "", "\x83\x5c"}) {
    CPop3Entry e;
    e.id = id;
    list.Add(e);
  }
  ASSERT_EQ(list.SaveList(CPop3EntryList::kUidlList, dir), 1);
  EXPECT_EQ(Invert(lumitest::ReadFile(dir + "/uidl.lst")), "000000016b25ff58\r\n<a@b>\r\n\r\n\x83\x5c\r\n");
  CPop3EntryList back;
  ASSERT_EQ(back.LoadList(CPop3EntryList::kUidlList, dir), 1);
  EXPECT_EQ(Ids(back), Ids(list));
  EXPECT_EQ(back.LoadList(CPop3EntryList::kUidlList, dir), 0) << "only into an empty list";
  EXPECT_EQ(back.GetCount(), 4u);

  ASSERT_EQ(list.SaveList(CPop3EntryList::kMessageIdList, dir), 1);
  EXPECT_TRUE(lumitest::FileExists(dir + "/msgid.lst"));
  CPop3EntryList none;
  EXPECT_EQ(none.SaveList(2, dir), 0);
  EXPECT_EQ(none.LoadList(2, dir), 0);
  EXPECT_EQ(none.LoadList(CPop3EntryList::kUidlList, ""), 0);
  EXPECT_EQ(none.LoadList(CPop3EntryList::kUidlList, dir + "/missing"), 0);
  EXPECT_EQ(none.SaveList(CPop3EntryList::kUidlList, dir + "/missing"), 0);
}

TEST(MailStore, IdListReadingStopsOnlyAtAnUnfinishedLastLine) {
  const std::string dir = lumitest::MakeTempDir("usr");
  const std::string longId(400, 'L');
  const std::string nulId("a\0b", 3);
  lumitest::WriteFile(dir + "/msgid.lst", Invert("<1@x>\r\n" + longId + "\r\n" + nulId + "\r\n<2@x>\r\n<cut"));
  CPop3EntryList list;
  ASSERT_EQ(list.LoadList(CPop3EntryList::kMessageIdList, dir), 1);
  EXPECT_EQ(Ids(list), (std::vector<std::string>{"<1@x>", longId, nulId, "<2@x>"}));
}

// One check as the receive dialog runs it, against a server holding serverIds: the
// mails not marked as received yet are fetched into temporary files and stored.
// Each mail's text names its UIDL.
bool CheckOnce(const std::string& dir, const std::vector<std::string>& serverIds) {
  CProfileMailLists lists;
  if (!lists.PrepareCheck(dir)) return false;
  int number = 0;
  for (const std::string& id : serverIds) {
    ++number;
    CPop3Entry uidl;
    uidl.messageNumber = number;
    uidl.id = id;
    lists.serverUidls.Add(uidl);
    CPop3Entry messageId = uidl;
    messageId.id = "<" + id + "@example.jp>";
    lists.serverMessageIds.Add(messageId);
    bool known = false;
    for (const auto& e : lists.receivedUidls) known = known || e.id == id;
    if (!known) lists.retrieved.Add(Retrieved(dir, number, "X-Uidl: " + id + "\r\n\r\nbody\r\n.\r\n"));
  }
  return lists.FinishCheck(dir, CPop3::kResultDone) == 1;
}

// The UIDLs of the mails that the new-mail index names, in its order; every named
// file must exist.
std::vector<std::string> StoredIds(const std::string& dir) {
  std::vector<std::string> ids;
  const std::string index = lumitest::ReadFile(dir + "/newmessage.txt");
  for (std::size_t at = 0; at < index.size();) {
    const std::size_t crlf = index.find("\r\n", at);
    const std::string path = index.substr(at, crlf - at);
    const std::string mail = Invert(lumitest::ReadFile(path));
    ids.push_back(mail.substr(8, mail.find("\r\n") - 8));
    at = crlf + 2;
  }
  return ids;
}

int MailFileCount(const std::string& dir) {
  int n = 0;
  CFileFind f;
  for (BOOL more = f.FindFile(dir + "/msg*.mdt"); more;) {
    more = f.FindNextFile();
    ++n;
  }
  return n;
}

// A crash at any step of a check's store loses no mail and stores none twice: a
// child process runs the check and is killed at one step; the next check then
// fetches what was not marked as received, and every mail of the server is stored
// exactly once, named once in the new-mail index, with nothing left over.
TEST(MailStore, ACrashAtAnyStepOfTheStoreLosesNoMailAndStoresNoneTwice) {
  const std::vector<std::string> before = {"u1", "u2"};
  const std::vector<std::string> server = {"u1", "u2", "u3", "u4", "u5"};
  std::vector<std::string> steps;
  {
    const std::string dir = lumitest::MakeTempDir("usr");
    ASSERT_TRUE(CheckOnce(dir, before));
    store_steps::SetHookForTesting([&](const char* step) { steps.push_back(step); });
    ASSERT_TRUE(CheckOnce(dir, server));
    store_steps::SetHookForTesting(nullptr);
    ASSERT_EQ(StoredIds(dir), server);
  }
  ASSERT_GE(steps.size(), 8u);
  for (std::size_t stopAt = 0; stopAt < steps.size(); ++stopAt) {
    SCOPED_TRACE("killed after step " + std::to_string(stopAt + 1) + ": " + steps[stopAt]);
    const std::string dir = lumitest::MakeTempDir("usr");
    ASSERT_TRUE(CheckOnce(dir, before));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::size_t seen = 0;
      store_steps::SetHookForTesting([&](const char*) {
        if (seen++ == stopAt) ::kill(::getpid(), SIGKILL);
      });
      CheckOnce(dir, server);
      ::_exit(3);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was not stopped there";

    ASSERT_TRUE(CheckOnce(dir, server));
    EXPECT_EQ(StoredIds(dir), server);
    EXPECT_EQ(MailFileCount(dir), static_cast<int>(server.size()));
    CPop3EntryList received;
    ASSERT_EQ(received.LoadList(CPop3EntryList::kUidlList, dir), 1);
    EXPECT_EQ(Ids(received), server);
    // A third check finds nothing new and changes nothing.
    ASSERT_TRUE(CheckOnce(dir, server));
    EXPECT_EQ(StoredIds(dir), server);
    EXPECT_FALSE(lumitest::FileExists(dir + "/store.pending"));
    EXPECT_FALSE(lumitest::FileExists(dir + "/store.committed"));
  }
}

// An id list that is there but cannot be read is never taken for an empty one
// (which would make every mail on the server new): the check of that profile
// stops before anything is stored.
TEST(MailStore, AnIdListThatCannotBeReadStopsTheProfilesCheck) {
  for (const char* list : {"uidl.lst", "msgid.lst"}) {
    SCOPED_TRACE(list);
    const std::string dir = lumitest::MakeTempDir("usr");
    ASSERT_TRUE(CheckOnce(dir, {"u1"}));
    const std::string path = dir + "/" + list;
    ASSERT_EQ(::unlink(path.c_str()), 0);
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);  // there, but no list to read
    CPop3EntryList loaded;
    EXPECT_EQ(loaded.LoadList(
                  std::string(list) == "uidl.lst" ? CPop3EntryList::kUidlList : CPop3EntryList::kMessageIdList, dir),
              CPop3EntryList::kLoadReadError);
    EXPECT_TRUE(loaded.IsEmpty());
    CProfileMailLists lists;
    EXPECT_FALSE(lists.PrepareCheck(dir));
    EXPECT_EQ(StoredIds(dir), std::vector<std::string>{"u1"});
  }
}

}  // namespace
