/*
 * Checks the settings store from two sides: through the typed registry calls, and through direct
 * SQLite access to the file that StoreFilePath names. Values go in by section and name as a
 * number, a CP932 string or raw bytes, and are read back or looked at as rows of reg_value. The
 * tests do not clear the store, so they build on what they write themselves, and the first one
 * needs a store where ColorPage has no default value yet.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Cp932.h"
#include "platform/FsPath.h"
#include "platform/Registry.h"

namespace {

TEST(SettingsStore, TypedValuesRoundTripWithCaseInsensitiveNames) {
  EXPECT_TRUE(registry::SetDword("ColorPage", "BlinkSpeed", -1));
  EXPECT_EQ(registry::GetDword("colorpage", "BLINKSPEED"), -1);
  const std::string jp = cp932::FromUtf8("日本語の値");
  EXPECT_TRUE(registry::SetString("FontPage", "MemoFaceName", jp));
  EXPECT_EQ(registry::GetString("FontPage", "memofacename"), jp);
  // The zero in the middle and the 255 show that bytes are kept by length: a store that took them
  // for text would stop after the 1.
  std::vector<std::uint8_t> bin{1, 0, 255, 7};
  EXPECT_TRUE(registry::SetBinary("TraymateWnd", "wndid130", bin));
  EXPECT_EQ(registry::GetBinary("TraymateWnd", "wndid130"), bin);
  // The unnamed default value is its own value.
  EXPECT_FALSE(registry::GetDword("ColorPage", "").has_value());
  // A stored 0 must read as a present value; the line below would fail if it came back as an empty
  // optional.
  EXPECT_TRUE(registry::SetDword("ColorPage", "", 0));
  EXPECT_EQ(registry::GetDword("ColorPage", ""), 0);
  // A value of another type reads as missing.
  EXPECT_FALSE(registry::GetDword("FontPage", "MemoFaceName").has_value());
  EXPECT_EQ(GetProfileInt("FontPage", "MemoFaceName", 15), 15);
  EXPECT_TRUE(registry::DeleteValue("ColorPage", "blinkspeed"));
  EXPECT_FALSE(registry::GetDword("ColorPage", "BlinkSpeed").has_value());
}

TEST(SettingsStore, TheFileHasTheFixedSchemaAndUtf8Text) {
  registry::SetString("General", "Name", cp932::FromUtf8("値"));
  registry::SetDword("General", "Count", -2);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(registry::StoreFilePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  // Ordering by name puts Count, the number, in the first row and Name, the string, in the second.
  sqlite3_prepare_v2(db, "SELECT name, type, data, typeof(data) FROM reg_value WHERE section='General' ORDER BY name",
                     -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "Count");
  EXPECT_EQ(sqlite3_column_int(st, 1), 4);
  EXPECT_EQ(sqlite3_column_int(st, 2), -2);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 1), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)), "値");
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)), "text");
  sqlite3_finalize(st);
  // The rows were written under "General" and the query above finds them so; this one asks for
  // "general". Both match only if the section compares without case, and the two writes must share
  // one key row.
  sqlite3_prepare_v2(db, "SELECT count(*) FROM reg_key WHERE section='general'", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 1);
  sqlite3_finalize(st);
  sqlite3_close(db);
  EXPECT_NE(registry::StoreFilePath().find("/velminandcorlet/Lumivera2001Application/registry.sqlite3"),
            std::string::npos);
}

// Earlier stores kept a path through a folder CP932 lacks with the stand-ins as
// code points (/home/josé as "jos" U+E0C3 U+E0A9): read back, it names the same
// file, and the next write stores the real character.
TEST(SettingsStore, APathStoredWithStandInCodePointsNamesTheSameFile) {
  // This write creates the row that the UPDATE below changes. An UPDATE that matches no row still
  // returns SQLITE_OK, so the row has to exist first.
  registry::SetString("General", "Picture", "x");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(registry::StoreFilePath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // Writes past the conversion layer. Each code point is U+E000 plus one UTF-8 byte: U+E0C3 and
  // U+E0A9 carry C3 and A9, the two bytes of é.
  ASSERT_EQ(sqlite3_exec(db, "UPDATE reg_value SET data = '/home/jos\xEE\x83\x83\xEE\x82\xA9/a.bmp'"
                             " WHERE name = 'Picture'", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const std::string path = registry::GetString("General", "Picture").value_or("");
  EXPECT_EQ(fsys::ToFsPath(path), "/home/jos\xC3\xA9/a.bmp");
  EXPECT_EQ(cp932::ToQString(path), QString::fromUtf8("/home/jos\xC3\xA9/a.bmp"));
  registry::SetString("General", "Picture", path);
  EXPECT_EQ(cp932::ToUtf8(registry::GetString("General", "Picture").value_or("")), "/home/jos\xC3\xA9/a.bmp");
  // A private-use character alone, or one that spells no character, is read as itself.
  for (const char* utf8 : {"\xEE\x82\xA9", "\xEE\x83\x83z", "\xEE\x83\x83\xEE\x83\x83"})
    EXPECT_EQ(cp932::ToUtf8(cp932::FromUtf8(utf8)), utf8);
}

TEST(SettingsStore, ProcessesWritingAtOnceLoseNoUpdates) {
  constexpr int kProcs = 4, kEach = 50;
  std::vector<pid_t> pids;
  for (int p = 0; p < kProcs; ++p) {
    pid_t pid = fork();
    if (pid == 0) {
      bool ok = true;
      for (int i = 0; i < kEach; ++i)
        ok = registry::SetDword("Race", "p" + std::to_string(p) + "_" + std::to_string(i), i) && ok;
      // _exit leaves the child at once, without running the exit handlers or flushing the buffers
      // it inherited from the test process.
      _exit(ok ? 0 : 1);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  for (int p = 0; p < kProcs; ++p)
    for (int i = 0; i < kEach; ++i)
      EXPECT_EQ(registry::GetDword("Race", "p" + std::to_string(p) + "_" + std::to_string(i)), i);
}

}  // namespace
