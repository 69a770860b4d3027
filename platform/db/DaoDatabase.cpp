/*
 * Runs SQL on one SQLite connection and turns the engine's failures into CDaoException. Execute
 * goes through Prepare, which compiles the statement and binds its values, then steps it to the
 * end and finalises it. Text parameters and engine messages are converted between CP932 and UTF-8
 * on the way. The transaction flag is set only after BEGIN succeeds, and Rollback, which Close
 * also calls, relies on it.
 */
#include "platform/db/DaoDatabase.h"

#include <sqlite3.h>

#include "platform/Cp932.h"
#include "platform/FileSystem.h"

namespace {

std::string EngineText(sqlite3* db, int rc) {
  const char* text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return cp932::FromUtf8(text ? text : sqlite3_errstr(rc));
}

}  // namespace

CDaoDatabase::~CDaoDatabase() { Close(); }

void CDaoDatabase::Open(const std::string& path) {
  Close();
  sqlite3* db = nullptr;
  std::string fsPath = fsys::ToFsPath(path);
  int rc = sqlite3_open_v2(fsPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE, nullptr);
  if (rc != SQLITE_OK) {
    std::string text = EngineText(db, rc) + " (" + path + ")";
    // A failed open can still hand back a connection, so it is closed here, after its message has
    // been read.
    sqlite3_close(db);
    throw CDaoException(rc, text);
  }
  m_db = db;
  m_path = path;
  sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
  // The engine reads the file lazily: make a file that is not a database fail here.
  rc = sqlite3_exec(m_db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    std::string text = EngineText(m_db, rc) + " (" + path + ")";
    Close();
    throw CDaoException(rc, text);
  }
}

void CDaoDatabase::Close() {
  if (!m_db) return;
  // Must run while m_db is still set, since Rollback does nothing without a connection.
  Rollback();
  // Statements are finalised by their recordsets; close_v2 defers the close of a
  // connection that still has some, so nothing is freed twice.
  sqlite3_close_v2(m_db);
  m_db = nullptr;
  m_path.clear();
}

void CDaoDatabase::ThrowError(int rc) const { throw CDaoException(rc, EngineText(m_db, rc)); }

void CDaoDatabase::BeginTrans() {
  Execute("BEGIN IMMEDIATE");
  m_inTransaction = true;
}

void CDaoDatabase::CommitTrans() {
  Execute("COMMIT");
  // Reached only when COMMIT succeeded; after a failure the flag stays set, so a later Rollback
  // still acts.
  m_inTransaction = false;
}

void CDaoDatabase::Rollback() {
  if (!m_db || !m_inTransaction) return;
  m_inTransaction = false;
  // A failed statement may already have ended the transaction; that is no error here.
  if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// The caller owns the returned statement and must finalise it; on a throw it is already finalised.
sqlite3_stmt* CDaoDatabase::Prepare(const std::string& sql, std::span<const DbValue> params) {
  if (!m_db) throw CDaoException(SQLITE_MISUSE, cp932::FromUtf8(sqlite3_errstr(SQLITE_MISUSE)));
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) ThrowError(rc);
  int index = 1;
  for (const DbValue& v : params) {
    if (v.IsNull()) {
      rc = sqlite3_bind_null(stmt, index);
    } else if (v.IsInteger()) {
      rc = sqlite3_bind_int64(stmt, index, v.Integer());
    } else {
      std::string utf8 = cp932::ToUtf8(v.Text());
      // SQLITE_TRANSIENT makes the engine copy the bytes, because utf8 is gone before the
      // statement runs.
      rc = sqlite3_bind_text(stmt, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) {
      CDaoException error(rc, EngineText(m_db, rc));
      sqlite3_finalize(stmt);
      throw error;
    }
    ++index;
  }
  // Catches too few values: with two for three placeholders index ends at 3, and 2 differs from 3.
  // One value too many already fails in its bind call.
  if (index - 1 != sqlite3_bind_parameter_count(stmt)) {
    sqlite3_finalize(stmt);
    throw CDaoException(SQLITE_RANGE, cp932::FromUtf8(sqlite3_errstr(SQLITE_RANGE)));
  }
  return stmt;
}

int CDaoDatabase::Execute(const std::string& sql, std::span<const DbValue> params) {
  sqlite3_stmt* stmt = Prepare(sql, params);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) {
    // The message is taken before finalising, while it still describes this failure.
    CDaoException error(rc, EngineText(m_db, rc));
    sqlite3_finalize(stmt);
    throw error;
  }
  sqlite3_finalize(stmt);
  return sqlite3_changes(m_db);
}

long long CDaoDatabase::GetLastInsertId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }
