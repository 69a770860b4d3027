/*
 * Runs the account list against a real store file in a temporary program folder, and checks the
 * complementing file class beneath it. Tests build the logical bytes with Header and Record,
 * WriteStore puts their complement on disk, and after Load, changes and Save the result is read
 * back through StoredLogical, StoredLines or a second list. The store is a 100-byte header, which
 * carries the next folder number, followed by 30 CR LF lines per profile. Adding and saving need a
 * successful Load first. Each fixture sets the module path before the list derives its paths from
 * it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/secret/Secret.h"
#include "shared/ModulePath.h"
#include "shared/account/AccountList.h"
#include "shared/account/InvertedFile.h"
#include "tests/support/TestEnv.h"

namespace {

// The complement is its own inverse, so this both makes stored bytes and reads them back. The
// argument is a copy, so the caller's string stays as it was.
std::string Invert(std::string bytes) {
  CInvertedFile::Invert(bytes.data(), bytes.size());
  return bytes;
}

// Lowest byte first: 100 becomes 64 00 00 00 in hex. The cast to unsigned gives negative values a
// defined bit pattern to shift, so -5 becomes fb ff ff ff.
std::string Int32(std::int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xff);
  return s;
}

// 4 + 4 + 92 bytes make the 100 of the header. The filler varies from byte to byte, so one that is
// lost, zeroed or moved on saving shows up.
std::string Header(std::int32_t length = 100, std::int32_t nextFolder = 0) {
  std::string filler;
  for (int i = 0; i < 92; ++i) filler.push_back(static_cast<char>(i * 7 + 3));
  return Int32(length) + Int32(nextFolder) + filler;
}

// A record's 30 lines; fields not given are empty.
std::string Record(const std::string& name, const std::string& password = "pw", const std::string& f20 = "") {
  std::string r;
  for (int f = 0; f < 30; ++f) {
    // Field 0 is the name, 4 the password, 5 the server; field 20 stands for those the program
    // carries along without using them. The password goes in plain, as an old store has it.
    std::string text = f == 0 ? name : f == 4 ? password : f == 5 ? "pop.example.jp" : f == 20 ? f20 : "";
    r += text + "\r\n";
  }
  return r;
}

class AccountStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    programDir = lumitest::MakeTempDir("prog");
    // Has to come before SetPaths, which builds the store and data paths from the program folder.
    // SetPaths also makes the folder that WriteStore writes into.
    CModulePath::OverrideForTesting(programDir);
    list.SetPaths();
    store = programDir + "/mbox/account/acc.sdb";
  }
  // The override outlives the fixture object, so it is undone for the tests that follow.
  void TearDown() override { CModulePath::OverrideForTesting(""); }

  void WriteStore(const std::string& logical) { lumitest::WriteFile(store, Invert(logical)); }
  std::string StoredLogical() { return Invert(lumitest::ReadFile(store)); }
  // The stored lines of the profiles, after the header.
  std::vector<std::string> StoredLines() {
    std::vector<std::string> lines;
    // Skips the 100 header bytes and then relies on every line ending in CR LF.
    const std::string body = StoredLogical().substr(100);
    for (std::size_t at = 0; at < body.size();) {
      const std::size_t e = body.find("\r\n", at);
      lines.push_back(body.substr(at, e - at));
      at = e + 2;
    }
    return lines;
  }

  std::string programDir, store;
  CAccountList list;
};

TEST(InvertedFile, StoresTheComplementAndReadsTheLogicalBytesBack) {
  const std::string path = lumitest::MakeTempDir("inv") + "/f";
  {
    // The block closes the file before its raw bytes are read.
    CInvertedFile f(path, CFile::modeCreate | CFile::modeWrite);
    const char text[] = "abc";
    f.Write(text, 3);
    EXPECT_STREQ(text, "abc");  // the caller's bytes are left alone
  }
  // Each byte is stored with all bits turned over: 'a' is 0x61 and becomes 0x9e.
  EXPECT_EQ(lumitest::ReadFile(path), "\x9e\x9d\x9c");
  CInvertedFile f(path, CFile::modeRead);
  f.Seek(1, CFile::begin);  // positions are those of the plain file
  char buf[8] = {};
  // A read past the end returns the bytes there are, 2 of the 8 asked for, and the next one
  // returns 0.
  EXPECT_EQ(f.Read(buf, sizeof buf), 2u);
  EXPECT_EQ(std::string(buf, 2), "bc");
  EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
}

TEST_F(AccountStoreTest, SetPathsMakesTheStoreAndDataFolders) {
  EXPECT_TRUE(lumitest::FileExists(programDir + "/mbox/account"));
  EXPECT_TRUE(lumitest::FileExists(programDir + "/mbox/data"));
  EXPECT_EQ(list.GetStorePath(), store);
  EXPECT_EQ(list.GetDataFolder(), programDir + "/mbox/data");
}

// The result is the number of profiles loaded, -1 for a file shorter than the header, or -2 for a
// header length under 100. Reading stops at the first bad record and keeps those before it; it
// does not go on to later ones, so "c" is missing after a bad "b".
TEST_F(AccountStoreTest, LoaderTable) {
  struct Case {
    const char* what;
    std::string logical;
    int result;
    std::vector<std::string> names;
  };
  // 298 bytes is the longest field the loader takes, and 299 the first length it refuses.
  const std::string f298(298, 'x'), f299(299, 'y');
  const Case cases[] = {
      {"header alone", Header(), 0, {}},
      {"99 bytes", Header().substr(0, 99), -1, {}},
      {"header length 99", Header(99) + Record("a"), -2, {}},
      {"header length 101, records still at 100", Header(101) + Record("a"), 1, {"a"}},
      {"negative header length", Header(-5) + Record("a"), -2, {}},
      {"two records", Header() + Record("a") + Record("b"), 2, {"a", "b"}},
      {"298-byte field", Header() + Record("a", "pw", f298) + Record("b"), 2, {"a", "b"}},
      {"299-byte field ends loading at its record",
       Header() + Record("a") + Record("b", "pw", f299) + Record("c"),
       1,
       {"a"}},
      {"short last record", Header() + Record("a") + Record("b").substr(0, 40), 1, {"a"}},
      {"last line without CR LF", Header() + Record("a") + Record("b").substr(0, Record("b").size() - 2), 1, {"a"}},
      {"NUL in a field", Header() + Record("a") + Record("b", std::string("p\0w", 3)) + Record("c"), 1, {"a"}},
      {"CP932 and high bytes kept", Header() + Record("\x83\x5c\x95\x5c"), 1, {"\x83\x5c\x95\x5c"}},
  };
  for (const auto& c : cases) {
    WriteStore(c.logical);
    CAccountList l;
    l.SetPaths();
    EXPECT_EQ(l.Load(), c.result) << c.what;
    // A store whose later records were dropped still counts as loaded; only the negative results
    // do not.
    EXPECT_EQ(l.IsLoaded(), c.result >= 0) << c.what;
    std::vector<std::string> names;
    for (auto pos = l.GetHeadPosition(); pos;) names.push_back(l.GetNext(pos).Name());
    EXPECT_EQ(names, c.names) << c.what;
  }
}

// No store is the normal first start and not an error. The folder name is the next number in eight
// digits, and the number moves on to 1 once the folder is made.
TEST_F(AccountStoreTest, MissingStoreLoadsEmptyAndTheFirstAddTakesFolderZero) {
  EXPECT_EQ(list.Load(), 0);
  EXPECT_TRUE(list.IsLoaded());
  EXPECT_FALSE(lumitest::FileExists(store));  // nothing is written by loading
  MailProfile p;
  p.field[0] = "home";
  ASSERT_EQ(list.Add(p), 1);
  MailProfile got;
  ASSERT_EQ(list.FindCopy("home", &got), 1);
  EXPECT_EQ(got.Folder(), programDir + "/mbox/data/usr00000000");
  EXPECT_TRUE(lumitest::FileExists(got.Folder()));
  EXPECT_EQ(list.GetNextFolderNumber(), 1);
}

TEST_F(AccountStoreTest, SavingAnEmptyListWritesExactlyTheHeader) {
  ASSERT_EQ(list.Load(), 0);
  EXPECT_EQ(list.Save(), 0);
  const std::string logical = StoredLogical();
  ASSERT_EQ(logical.size(), 100u);
  EXPECT_EQ(logical.substr(0, 8), Int32(100) + Int32(0));
}

TEST_F(AccountStoreTest, HeaderAndUnusedFieldsSurviveLoadAndSave) {
  WriteStore(Header(101, 7) + Record("a", "pw", "kept text"));
  ASSERT_EQ(list.Load(), 1);
  ASSERT_EQ(list.Save(), 1);
  const std::string logical = StoredLogical();
  EXPECT_EQ(logical.substr(0, 100), Header(101, 7));
  const auto lines = StoredLines();
  ASSERT_EQ(lines.size(), 30u);
  EXPECT_EQ(lines[0], "a");
  EXPECT_EQ(lines[5], "pop.example.jp");
  EXPECT_EQ(lines[20], "kept text");
}

TEST_F(AccountStoreTest, AddAndNameRules) {
  MailProfile p;
  p.field[0] = "Work";
  EXPECT_EQ(list.Add(p), 0) << "refused before loading";
  ASSERT_EQ(list.Load(), 0);
  EXPECT_EQ(list.Add(p), 1);
  EXPECT_EQ(list.Add(p), 0) << "same name";
  p.field[0] = "work";
  EXPECT_EQ(list.Add(p), 1) << "names compare with regard to case";
  // Only the two adds that succeeded used up a folder number.
  EXPECT_EQ(list.GetNextFolderNumber(), 2);
  // The first argument is the profile to leave out, counted from 1, with 0 for none. Leaving out
  // profile 1, which is "Work" itself, finds no other; leaving out 2 still finds it.
  EXPECT_EQ(list.NameExists(0, "Work"), 1);
  EXPECT_EQ(list.NameExists(1, "Work"), 0);
  EXPECT_EQ(list.NameExists(2, "Work"), 1);
}

// Add neither skips a number that is taken nor uses the folder it finds, so old mail there is
// never mixed into a new profile. The number stays at 0 and each add fails, whatever the name,
// until the folder is gone.
TEST_F(AccountStoreTest, AnExistingFolderAtTheNextNumberBlocksAddsUntilItIsGone) {
  ASSERT_EQ(list.Load(), 0);
  const std::string taken = programDir + "/mbox/data/usr00000000";
  ASSERT_EQ(::mkdir(taken.c_str(), 0755), 0);
  lumitest::WriteFile(taken + "/msg00000000.mdt", "old");
  MailProfile p;
  p.field[0] = "a";
  EXPECT_EQ(list.Add(p), 0);
  p.field[0] = "b";
  EXPECT_EQ(list.Add(p), 0);
  EXPECT_EQ(list.GetNextFolderNumber(), 0);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(lumitest::ReadFile(taken + "/msg00000000.mdt"), "old");
  ::unlink((taken + "/msg00000000.mdt").c_str());
  ::rmdir(taken.c_str());
  EXPECT_EQ(list.Add(p), 1);
}

// Name, user, password, server and the APOP choice are copied; the rest of the stored profile
// stays, whatever the edit holds.
TEST_F(AccountStoreTest, UpdateCopiesTheFiveEditedFieldsOnly) {
  WriteStore(Header() + Record("a", "pw", "extra") + Record("b"));
  ASSERT_EQ(list.Load(), 2);
  MailProfile edit;
  // Filling every field shows up one that is copied by mistake, such as 1, 7 or 20 below.
  for (auto& f : edit.field) f = "new";
  edit.field[0] = "b";  // another profile's name: allowed
  edit.field[9] = "yes";
  ASSERT_EQ(list.Update("a", edit), 1);
  EXPECT_EQ(list.Update("none", edit), 0);
  auto pos = list.GetHeadPosition();
  const MailProfile& first = list.GetNext(pos);
  EXPECT_EQ(first.Name(), "b");
  EXPECT_EQ(first.User(), "new");
  EXPECT_EQ(first.Password(), "new");
  EXPECT_EQ(first.Server(), "new");
  EXPECT_TRUE(first.UsesApop());
  EXPECT_EQ(first.field[20], "extra");
  EXPECT_EQ(first.field[7], "");
  EXPECT_EQ(first.field[1], "");
  // Lookups by the shared name find the earlier profile.
  MailProfile got;
  // Update lets two profiles share a name, unlike Add. The second "b" has no user, so "new" proves
  // that the first was found.
  ASSERT_EQ(list.FindCopy("b", &got), 1);
  EXPECT_EQ(got.User(), "new");
}

// Numbers only go up: the same name added again gets folder 1 while folder 0 keeps its mail. The
// next number, 2, is written to the header and so survives a reload.
TEST_F(AccountStoreTest, RemoveKeepsTheFolderAndItsNumberIsNeverReused) {
  ASSERT_EQ(list.Load(), 0);
  MailProfile p;
  p.field[0] = "a";
  ASSERT_EQ(list.Add(p), 1);
  ASSERT_EQ(list.Remove("a"), 1);
  EXPECT_EQ(list.Remove("a"), 0);
  EXPECT_TRUE(lumitest::FileExists(programDir + "/mbox/data/usr00000000"));
  ASSERT_EQ(list.Add(p), 1);
  MailProfile got;
  list.FindCopy("a", &got);
  EXPECT_EQ(got.Folder(), programDir + "/mbox/data/usr00000001");
  ASSERT_EQ(list.Save(), 1);
  CAccountList again;
  again.SetPaths();
  ASSERT_EQ(again.Load(), 1);
  EXPECT_EQ(again.GetNextFolderNumber(), 2);
}

TEST_F(AccountStoreTest, PasswordIsStoredProtectedAndLoadsAsItWasTyped) {
  ASSERT_EQ(list.Load(), 0);
  MailProfile p;
  p.field[0] = "a";
  p.field[4] = "s3cret \x82\xa0";
  ASSERT_EQ(list.Add(p), 1);
  ASSERT_EQ(list.Save(), 1);
  const auto lines = StoredLines();
  EXPECT_EQ(StoredLogical().find("s3cret"), std::string::npos);
  EXPECT_TRUE(secret::IsProtected(lines[4]));
  // The protected text is longer than the password but has to fit the field limit, or the next
  // load would stop at this record.
  EXPECT_LE(lines[4].size(), 298u);
  struct stat st {};
  ASSERT_EQ(::stat(store.c_str(), &st), 0);
  // Only the file's owner may read or write the store.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A second list has to take the password from the file; the first still has it in memory.
  CAccountList again;
  again.SetPaths();
  ASSERT_EQ(again.Load(), 1);
  MailProfile got;
  again.FindCopy("a", &got);
  EXPECT_EQ(got.Password(), "s3cret \x82\xa0");
}

// A password without the protected form is taken as typed, so older stores keep working, and the
// first save converts it without changing what Password() returns.
TEST_F(AccountStoreTest, OldPlainPasswordIsUsedAsItIsAndProtectedAtTheNextSave) {
  WriteStore(Header() + Record("old", "plainpw"));
  ASSERT_EQ(list.Load(), 1);
  MailProfile got;
  list.FindCopy("old", &got);
  EXPECT_EQ(got.Password(), "plainpw");
  ASSERT_EQ(list.Save(), 1);
  EXPECT_TRUE(secret::IsProtected(StoredLines()[4]));
  CAccountList again;
  again.SetPaths();
  ASSERT_EQ(again.Load(), 1);
  again.FindCopy("old", &got);
  EXPECT_EQ(got.Password(), "plainpw");
}

TEST_F(AccountStoreTest, PasswordThatDoesNotOpenIsKeptAsStored) {
  // The text is protected under a different key file and the path is set again before Load, so the
  // list cannot open it.
  secret::SetKeyFilePathForTesting(lumitest::MakeTempDir("foreign") + "/k");
  const std::string foreign = *secret::Protect("theirs");
  secret::SetKeyFilePathForTesting("");
  WriteStore(Header() + Record("a", foreign));
  ASSERT_EQ(list.Load(), 1);
  MailProfile got;
  list.FindCopy("a", &got);
  EXPECT_EQ(got.Password(), foreign);
  ASSERT_EQ(list.Save(), 1);
  // Protecting it a second time would lose the original text, so it goes back exactly as it came.
  EXPECT_EQ(StoredLines()[4], foreign);
}

TEST_F(AccountStoreTest, FieldsTheStoreCannotHoldAreRefusedAndNothingIsWritten) {
  WriteStore(Header() + Record("a"));
  const std::string before = lumitest::ReadFile(store);
  // The longest password whose protected form still fits in 298 bytes; one byte more has to be
  // refused.
  const std::size_t longest = secret::MaxPlainLength(298);
  struct Case {
    int field;
    std::string value;
    int result;
  };
  const Case cases[] = {
      {4, std::string(longest, 'p'), 1},
      {4, std::string(longest + 1, 'p'), CAccountList::kSaveUnstorableField},
      {20, std::string(298, 'f'), 1},
      {20, std::string(299, 'f'), CAccountList::kSaveUnstorableField},
      {3, "user\r\nname", CAccountList::kSaveUnstorableField},
      {5, std::string("host\0x", 6), CAccountList::kSaveUnstorableField},
  };
  for (const auto& c : cases) {
    // Written anew for each case, because a save that succeeds changes the file.
    WriteStore(Header() + Record("a"));
    CAccountList l;
    l.SetPaths();
    ASSERT_EQ(l.Load(), 1);
    // Writing straight into the stored profile goes round the checks in Add and Update, so the one
    // in Save is what gets tested. GetAt counts from 1.
    l.GetAt(1).field[c.field] = c.value;
    EXPECT_EQ(l.Save(), c.result) << "field " << c.field << " of " << c.value.size();
    if (c.result < 0) {
      // The check comes before any writing, so a refused save leaves the file byte for byte as it
      // was.
      EXPECT_EQ(lumitest::ReadFile(store), before);
    }
  }
}

// A profile or an edit the store cannot hold is refused before anything is made,
// so the store never wedges: the next add still gets its folder and saves.
TEST_F(AccountStoreTest, UnstorableProfilesAreRefusedAtAddAndEditBeforeAnythingIsMade) {
  WriteStore(Header() + Record("a"));
  ASSERT_EQ(list.Load(), 1);
  const std::pair<int, std::string> bad[] = {
      {3, std::string(299, 'u')},
      {4, std::string(secret::MaxPlainLength(298) + 1, 'p')},
      {3, "user\r\nname"},
      {5, std::string("host\0x", 6)},
  };
  for (const auto& [field, value] : bad) {
    SCOPED_TRACE(field);
    MailProfile p;
    p.field[MailProfile::kName] = "new";
    p.field[field] = value;
    // A refused add leaves no trace: no folder, the number still 0 and the count still 1.
    EXPECT_EQ(list.Add(p), 0);
    EXPECT_FALSE(lumitest::FileExists(programDir + "/mbox/data/usr00000000"));
    EXPECT_EQ(list.GetNextFolderNumber(), 0);
    EXPECT_EQ(list.GetCount(), 1);

    MailProfile edit;
    ASSERT_EQ(list.FindCopy("a", &edit), 1);
    // A copy of the stored profile with one bad field, so only that field can be the reason for
    // the refusal.
    edit.field[field] = value;
    EXPECT_EQ(list.Update("a", edit), 0);
    MailProfile kept;
    ASSERT_EQ(list.FindCopy("a", &kept), 1);
    EXPECT_EQ(kept.field[3], "");
    EXPECT_EQ(kept.field[4], "pw");
    EXPECT_EQ(kept.field[5], "pop.example.jp");
    EXPECT_EQ(list.Save(), 1);  // the other profiles stay saveable
  }
  MailProfile unusedTooLong;
  unusedTooLong.field[MailProfile::kName] = "new";
  unusedTooLong.field[20] = std::string(299, 'f');
  // Add checks the fields the program does not use as well, since Save would stop at them too.
  EXPECT_EQ(list.Add(unusedTooLong), 0);

  MailProfile good;
  good.field[MailProfile::kName] = "new";
  good.field[MailProfile::kPassword] = "secret";
  ASSERT_EQ(list.Add(good), 1);
  EXPECT_TRUE(lumitest::FileExists(programDir + "/mbox/data/usr00000000"));
  EXPECT_EQ(list.Save(), 2);
  CAccountList reloaded;
  reloaded.SetPaths();
  EXPECT_EQ(reloaded.Load(), 2);
  EXPECT_EQ(reloaded.GetNextFolderNumber(), 1);
}

// A folder in the store's place exists but cannot be read as a file. Unlike a missing store it
// must not load as empty, or the next save would replace something nobody has read.
TEST_F(AccountStoreTest, StoreThatExistsButCannotBeReadIsReportedAndNeverSavedOver) {
  ASSERT_EQ(::mkdir(store.c_str(), 0755), 0);  // there, but not a readable store
  EXPECT_EQ(list.Load(), CAccountList::kLoadUnreadable);
  EXPECT_FALSE(list.IsLoaded());
  MailProfile p;
  p.field[0] = "a";
  EXPECT_EQ(list.Add(p), 0);
  EXPECT_EQ(list.Save(), CAccountList::kSaveNotLoaded);
  EXPECT_TRUE(lumitest::FileExists(store));
}

// The failed Load also ends the loaded state left by the first one, so the old list in memory
// cannot overwrite the damaged file, which may still hold profiles worth rescuing.
TEST_F(AccountStoreTest, AFailedReloadIsNeverSavedOverTheStore) {
  WriteStore(Header() + Record("a"));
  ASSERT_EQ(list.Load(), 1);
  WriteStore(Header(99) + Record("a") + Record("b"));  // damaged by someone else meanwhile
  const std::string damaged = lumitest::ReadFile(store);
  EXPECT_EQ(list.Load(), CAccountList::kLoadBadHeader);
  EXPECT_EQ(list.Save(), CAccountList::kSaveNotLoaded);
  EXPECT_EQ(lumitest::ReadFile(store), damaged);
}

TEST_F(AccountStoreTest, FailedSaveLeavesTheStoredProfiles) {
  WriteStore(Header() + Record("a") + Record("b"));
  ASSERT_EQ(list.Load(), 2);
  const std::string before = lumitest::ReadFile(store);
  // The temporary file cannot be made: a folder stands in its place.
  const std::string temp = store + "." + std::to_string(::getpid()) + ".new";
  // Save writes to this name, made from the store path and the process id, before it touches the
  // store; the folder makes that first step fail.
  ASSERT_EQ(::mkdir(temp.c_str(), 0755), 0);
  list.Remove("a");
  EXPECT_EQ(list.Save(), CAccountList::kSaveCannotCreate);
  EXPECT_EQ(lumitest::ReadFile(store), before);
  ::rmdir(temp.c_str());
  // The removal stayed in memory through the failed save, so trying again writes the one profile
  // left.
  EXPECT_EQ(list.Save(), 1);
}

// The probe must leave no test file behind. MakeFolders makes the missing parents too, and a
// folder that is already there counts as success.
TEST_F(AccountStoreTest, FolderProbe) {
  EXPECT_EQ(CAccountList::IsFolderWritable(programDir), 1);
  EXPECT_FALSE(lumitest::FileExists(programDir + "/test$dir$.$$$"));
  EXPECT_EQ(CAccountList::IsFolderWritable(programDir + "/missing"), 0);
  EXPECT_EQ(CAccountList::IsFolderWritable(""), 0);
  EXPECT_EQ(CAccountList::MakeFolders(programDir + "/x/y/z"), 1);
  EXPECT_TRUE(lumitest::FileExists(programDir + "/x/y/z"));
  EXPECT_EQ(CAccountList::MakeFolders(programDir + "/x/y/z"), 1);
}

}  // namespace
