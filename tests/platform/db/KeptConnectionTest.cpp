// The connection an operation closes is kept for the next one on the same file;
// nothing an operation sees may tell the difference from a new connection.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>

#include "platform/db/DaoDatabase.h"
#include "platform/db/DaoRecordset.h"
#include "tests/platform/db/SchemaDatabase.h"
#include "tests/support/TestEnv.h"

namespace {

class KeptConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = lumitest::MakeTempDir("kept");
    path = dir + "/cal.mdb";
    lumitest::MakeSchemaDatabase(path);
  }
  void AddMemo(const std::string& file, const std::string& text) {
    CDaoDatabase db;
    db.Open(file);
    db.Execute("INSERT INTO tblMemo (fYear, fMonth, fDay, fMemo) VALUES (2027, 1, 3, ?)", {text});
  }
  std::string Memos(const std::string& file) {
    CDaoDatabase db;
    db.Open(file);
    CDaoRecordset rs(&db);
    rs.Open("SELECT fMemo FROM tblMemo ORDER BY fMemoId");
    std::string all;
    for (; !rs.IsEOF(); rs.MoveNext()) all += rs.GetFieldText("fMemo") + ";";
    return all;
  }
  std::string dir, path;
};

TEST_F(KeptConnectionTest, AFileReplacedOrRemovedIsNeverServedByTheKeptConnection) {
  AddMemo(path, "old file");
  ASSERT_EQ(Memos(path), "old file;");  // a connection to the old file is kept now

  // Another file moved into its place: the next operation reads the new one.
  const std::string other = dir + "/other.mdb";
  lumitest::MakeSchemaDatabase(other);
  AddMemo(other, "new file");
  ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
  EXPECT_EQ(Memos(path), "new file;");

  // Removed: the open fails as it does for a file that never was, and none appears.
  ASSERT_EQ(std::remove(path.c_str()), 0);
  CDaoDatabase db;
  EXPECT_THROW(db.Open(path), CDaoException);
  EXPECT_FALSE(lumitest::FileExists(path));
}

TEST_F(KeptConnectionTest, AKeptConnectionHoldsNoLockAndSeesOtherWriters) {
  AddMemo(path, "first");
  ASSERT_EQ(Memos(path), "first;");
  // While it waits, another process may take the file for itself at once ...
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "INSERT INTO tblMemo (fYear, fMonth, fDay, fMemo) VALUES (2027, 1, 4, 'other')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  // ... and what it wrote is read by the next operation.
  EXPECT_EQ(Memos(path), "first;other;");
}

TEST_F(KeptConnectionTest, TheSameQueryOpenTwiceAtOnceReadsTwice) {
  AddMemo(path, "a");
  AddMemo(path, "b");
  CDaoDatabase db;
  db.Open(path);
  const std::string sql = "SELECT fMemo FROM tblMemo ORDER BY fMemoId";
  CDaoRecordset outer(&db), inner(&db);
  outer.Open(sql);
  std::string seen;
  for (; !outer.IsEOF(); outer.MoveNext()) {
    inner.Open(sql);
    for (; !inner.IsEOF(); inner.MoveNext()) seen += outer.GetFieldText("fMemo") + inner.GetFieldText("fMemo") + " ";
    inner.Close();
  }
  EXPECT_EQ(seen, "aa ab ba bb ");
  outer.Close();
  db.Close();
  // A recordset still open when its database closes is finished after it.
  db.Open(path);
  CDaoRecordset late(&db);
  late.Open(sql);
  db.Close();
  late.Close();
  EXPECT_EQ(Memos(path), "a;b;");
}

TEST_F(KeptConnectionTest, AFailedOperationLeavesTheNextOneAsANewConnectionWould) {
  {
    CDaoDatabase db;
    db.Open(path);
    CDaoTransaction trans(db);
    db.Execute("INSERT INTO tblMemo (fYear, fMonth, fDay, fMemo) VALUES (2027, 1, 3, 'rolled back')");
    EXPECT_THROW(db.Execute("INSERT INTO tblNone VALUES (1)"), CDaoException);
  }  // no commit: the transaction goes with the connection
  EXPECT_EQ(Memos(path), "");
  AddMemo(path, "after");
  EXPECT_EQ(Memos(path), "after;");
}

}  // namespace
