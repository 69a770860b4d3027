/*
 * Exercises CDaoDatabase, CDaoTransaction and CDaoRecordset against real SQLite files. Each test
 * writes through the layer, then checks the result either through a recordset or with RawQuery,
 * which bypasses the layer and shows what is really stored. Text passes through the layer as CP932
 * but lies in the file as UTF-8, so expected values differ by the route they are read. Failures
 * are checked through the code and message of CDaoException.
 */
#include <gtest/gtest.h>

#include <functional>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/Cp932.h"
#include "platform/db/DaoDatabase.h"
#include "platform/db/DaoRecordset.h"
#include "tests/platform/db/SchemaDatabase.h"
#include "tests/support/TestEnv.h"

namespace {

// SetUp gives every test a new file holding only the schema, so row ids and contents never carry
// over between tests.
class DaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = lumitest::MakeTempDir("dao") + "/cal.mdb";
    lumitest::MakeSchemaDatabase(path);
  }
  // Adds a memo in February 2001 and returns its row id. It must run on the connection that is
  // asked for the id, since SQLite keeps the last insert id per connection.
  long long AddMemo(CDaoDatabase& db, int day, const std::string& text) {
    db.Execute("INSERT INTO tblMemo (fYear, fMonth, fDay, fMemo) VALUES (?, ?, ?, ?)", {2001, 2, day, text});
    return db.GetLastInsertId();
  }
  std::string path;
};

TEST_F(DaoTest, AMissingFileIsAnErrorAndNoFileAppears) {
  std::string missing = lumitest::MakeTempDir("dao") + "/lumivera.mdb";
  CDaoDatabase db;
  try {
    db.Open(missing);
    FAIL() << "opened a missing file";
  } catch (const CDaoException& e) {
    // The low byte is the primary result code. An extended code such as SQLITE_CANTOPEN_ISDIR,
    // 526, gives 526 & 0xFF = 14, which is SQLITE_CANTOPEN.
    EXPECT_EQ(e.GetErrorCode() & 0xFF, SQLITE_CANTOPEN);
    EXPECT_NE(e.GetErrorMessage().find("unable to open database file"), std::string::npos);
  }
  EXPECT_FALSE(db.IsOpen());
  EXPECT_FALSE(lumitest::FileExists(missing));
  EXPECT_FALSE(lumitest::FileExists(missing + "-journal"));
}

TEST_F(DaoTest, AFileThatIsNotADatabaseFailsAtOpen) {
  std::string junk = lumitest::MakeTempDir("dao") + "/junk.mdb";
  lumitest::WriteFile(junk, std::string(4096, 'x'));
  CDaoDatabase db;
  // SQLite reads nothing from a file when it merely opens it, so the error can only come this
  // early if Open also makes the engine read the header.
  EXPECT_THROW(db.Open(junk), CDaoException);
  EXPECT_FALSE(db.IsOpen());
}

TEST_F(DaoTest, ValuesAreBoundNeverFormattedIntoTheSql) {
  // Text that would change the statement if it were pasted into it, and CP932
  // text whose trail bytes are 0x5C (ソ, 表) and a quote.
  const std::string hostile = "x'); DROP TABLE tblMemo; --";
  const std::string japanese = CP932("ソ表示'\\n予定");
  CDaoDatabase db;
  db.Open(path);
  long long a = AddMemo(db, 1, hostile);
  long long b = AddMemo(db, 2, japanese);
  CDaoRecordset rs(&db);
  rs.Open("SELECT fMemo FROM tblMemo WHERE fMemoId = ?", {a});
  EXPECT_EQ(rs.GetFieldText("fMemo"), hostile);
  // The bound parameter must go through the same conversion as the stored text, or this comparison
  // would find no row.
  rs.Open("SELECT fMemo FROM tblMemo WHERE fMemo = ?", {japanese});
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_EQ(rs.GetFieldText("fmemo"), japanese);  // field names without regard to case
  db.Close();
  // Stored as UTF-8, so other tools read it as text.
  EXPECT_EQ(lumitest::RawQuery(path, "SELECT fMemo FROM tblMemo WHERE fMemoId = " + std::to_string(b)),
            "ソ表示'\\n予定");
}

TEST_F(DaoTest, BooleansAreStoredAsZeroOrOne) {
  CDaoDatabase db;
  db.Open(path);
  // Any non-zero flag must become 1: -1 and 2 are both read back as 1 below, while 0 is filtered
  // out by the query.
  for (long long flag : {0LL, 1LL, -1LL, 2LL}) {
    db.Execute("INSERT INTO tblRule (fRuleName, fIsNationalHoliday) VALUES (?, ?)",
               {std::to_string(flag), DbValue::Bool(flag)});
  }
  CDaoRecordset rs(&db);
  rs.Open("SELECT fRuleName, fIsNationalHoliday FROM tblRule WHERE fIsNationalHoliday <> 0 ORDER BY fRuleId");
  std::vector<std::string> set;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    set.push_back(rs.GetFieldText("fRuleName"));
    EXPECT_EQ(rs.GetFieldInt("fIsNationalHoliday"), 1);
  }
  EXPECT_EQ(set, (std::vector<std::string>{"1", "-1", "2"}));
  db.Close();
  EXPECT_EQ(lumitest::RawQuery(path, "SELECT typeof(fIsNationalHoliday) FROM tblRule"), "integer");
}

// Four transactions end in four ways: commit, exception, leaving the scope, and closing the
// database. Only the first may leave a row.
TEST_F(DaoTest, ATransactionIsRolledBackUnlessCommitted) {
  CDaoDatabase db;
  db.Open(path);
  {
    CDaoTransaction trans(db);
    AddMemo(db, 1, "kept");
    trans.Commit();
  }
  try {
    // The first insert succeeds, so its row disappears only because unwinding destroys trans
    // before the handler runs.
    CDaoTransaction trans(db);
    AddMemo(db, 2, "lost");
    db.Execute("INSERT INTO tblNothing VALUES (1)");  // the engine's error ends the operation
    trans.Commit();
    FAIL();
  } catch (const CDaoException& e) {
    EXPECT_NE(e.GetErrorMessage().find("no such table: tblNothing"), std::string::npos);
  }
  {
    CDaoTransaction trans(db);
    AddMemo(db, 3, "returned early");
  }
  EXPECT_FALSE(db.InTransaction());
  {
    // Here the connection closes first and the transaction object is destroyed afterwards, so its
    // destructor has to cope with a closed database.
    CDaoTransaction open(db);
    AddMemo(db, 4, "closed while open");
    db.Close();  // a transaction still open when the connection closes is rolled back
  }
  // group_concat joins all rows with commas, so one surviving extra row would show, for example as
  // "kept,lost".
  EXPECT_EQ(lumitest::RawQuery(path, "SELECT group_concat(fMemo) FROM tblMemo"), "kept");
}

TEST_F(DaoTest, AWriterWaitsForAnotherConnectionsWriteLock) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::atomic<bool> started{false};
  // The 200 ms start only once the main thread has opened its connection, so the lock is still
  // held when BEGIN IMMEDIATE is tried. Open itself succeeds meanwhile because BEGIN IMMEDIATE
  // keeps out writers, not readers.
  std::thread holder([&] {
    while (!started) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  CDaoDatabase db;
  db.Open(path);
  started = true;
  EXPECT_NO_THROW({
    CDaoTransaction trans(db);  // BEGIN IMMEDIATE waits (busy timeout) instead of failing
    AddMemo(db, 1, "after the other writer");
    trans.Commit();
  });
  // The thread still uses the other connection until it has committed, so join must come before
  // the close.
  holder.join();
  sqlite3_close(other);
}

TEST_F(DaoTest, RecordsetReadsForwardAndStartsAgain) {
  CDaoDatabase db;
  db.Open(path);
  for (int day = 1; day <= 3; ++day) AddMemo(db, day, "m" + std::to_string(day));
  CDaoRecordset rs(&db);
  rs.Open("SELECT fDay, fMemo FROM tblMemo WHERE fYear = ? ORDER BY fDay", {2001});
  int count = 0;
  for (; !rs.IsEOF(); rs.MoveNext()) ++count;
  EXPECT_EQ(count, 3);
  // Reaching the end is normal, but moving on from there is an error, and so is reading a field.
  EXPECT_THROW(rs.MoveNext(), CDaoException);
  try {
    rs.GetFieldInt("fDay");
    FAIL();
  } catch (const CDaoException& e) {
    EXPECT_EQ(e.GetErrorCode(), CDaoException::kNoCurrentRecord);
  }
  rs.MoveFirst();
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_EQ(rs.GetFieldInt("FDAY"), 1);
  try {
    rs.GetFieldText("fMemoId");  // not among the query's fields
    FAIL();
  } catch (const CDaoException& e) {
    EXPECT_EQ(e.GetErrorCode(), CDaoException::kItemNotFound);
  }
  // Opening again replaces the previous query. A query without rows is no error; it starts at the
  // end.
  rs.Open("SELECT fDay FROM tblMemo WHERE fYear = ?", {1999});
  EXPECT_TRUE(rs.IsEOF());
}

// The engine's common failures reach the user as Japanese texts of ours, with the
// engine's own text after them.
TEST_F(DaoTest, CommonEngineFailuresAreToldInJapaneseWithTheEnginesText) {
  struct Case {
    const char* name;
    std::function<void()> provoke;
    int code;             // primary result code
    const char* ours;     // UTF-8
    const char* engines;  // a part of the engine's text
  };
  const std::string dir = lumitest::MakeTempDir("dao");
  auto corrupt = [&] {
    const std::string file = dir + "/corrupt.mdb";
    lumitest::MakeSchemaDatabase(file);
    // The first 100 bytes still identify an SQLite database. Byte 100 is the b-tree type of page 1
    // and becomes 0xA5 ^ 100 = 0xC1, which is no valid type, so the engine reports corruption
    // rather than a file that is not a database.
    std::string bytes = lumitest::ReadFile(file);
    // Keep the file header; scribble over the schema page.
    for (std::size_t i = 100; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
    lumitest::WriteFile(file, bytes);
    CDaoDatabase db;
    db.Open(file);
    db.Execute("SELECT COUNT(*) FROM tblMemo");
  };
  const Case cases[] = {
      {"cannot open", [&] { CDaoDatabase().Open(dir + "/missing.mdb"); }, SQLITE_CANTOPEN,
       "データベースのファイルを開けません。", "unable to open database file"},
      {"read-only",
       [&] {
         CDaoDatabase db;
         db.Open(path);
         // This makes only the current connection refuse writes; the file and its permissions stay
         // as they are for the later cases.
         db.Execute("PRAGMA query_only = 1");
         AddMemo(db, 1, "x");
       },
       SQLITE_READONLY, "データベースは読み取り専用のため、書き込めません。", "readonly database"},
      {"disk full",
       [&] {
         CDaoDatabase db;
         db.Open(path);
         // With 4096-byte pages, 200000 bytes need about 49 pages, far over the limit, so the
         // insert fails without filling a real disk.
         db.Execute("PRAGMA max_page_count = 8");
         AddMemo(db, 1, std::string(200000, 'x'));
       },
       SQLITE_FULL, "ディスクがいっぱいのため、データベースに書き込めません。", "database or disk is full"},
      {"corrupt", corrupt, SQLITE_CORRUPT, "データベースのファイルが壊れています。", "malformed"},
      {"constraint",
       [&] {
         CDaoDatabase db;
         db.Open(path);
         long long id = AddMemo(db, 1, "x");
         db.Execute("INSERT INTO tblMemo (fMemoId, fYear, fMonth, fDay, fMemo) VALUES (?, 2001, 2, 1, 'y')", {id});
       },
       SQLITE_CONSTRAINT, "データベースの制約に反するため、書き込めません。", "UNIQUE constraint failed"},
      {"locked",
       [&] {
         // Both connections live on one thread, so the lock cannot be released during the wait and
         // this case lasts the full time-out. The held row is never committed.
         CDaoDatabase holder, db;
         holder.Open(path);
         holder.BeginTrans();
         AddMemo(holder, 1, "held");
         db.Open(path);
         db.BeginTrans();  // waits for the busy time-out
       },
       SQLITE_BUSY, "データベースは他の処理が使用中のため、使えません。しばらくしてからやり直してください。",
       "database is locked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.provoke();
      // ADD_FAILURE, unlike FAIL, does not leave the function, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const CDaoException& e) {
      EXPECT_EQ(e.GetErrorCode() & 0xFF, c.code);
      const std::string text = cp932::ToUtf8(e.GetErrorMessage());
      // rfind from position 0 can match only at the very start, so this demands our text first,
      // followed by a line break.
      EXPECT_EQ(text.rfind(std::string(c.ours) + "\n", 0), 0u) << text;
      EXPECT_NE(text.find(c.engines), std::string::npos) << text;
    }
  }
}

}  // namespace
