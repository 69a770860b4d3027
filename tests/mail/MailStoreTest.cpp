#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mail/Pop3EntryList.h"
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
      {"", 1},                     // a 0-byte counter reads as 0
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
  EXPECT_EQ(lumitest::ReadFile(dir + "/newmessage.txt"),
            dir + "/msg00000000.mdt\r\n" + dir + "/msg00000001.mdt\r\n");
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

}  // namespace
