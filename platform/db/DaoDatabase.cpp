/*
 * Runs SQL on a connection that Open() takes from the dbconn pool or opens itself, and that
 * Close() hands back. Execute() goes through Prepare(), which binds the values, then steps the
 * statement to its end and returns it to the connection. Errors in preparing, binding or stepping
 * mark the connection failed before the throw, so that Checkin() closes it. m_inTransaction
 * records a transaction begun here, which Close() rolls back first.
 */
#include "platform/db/DaoDatabase.h"

#include <sqlite3.h>

#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/db/DbText.h"

namespace {

std::string EngineText(sqlite3* db, int rc) {
  const char* text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return cp932::FromUtf8(text ? text : sqlite3_errstr(rc));
}

}  // namespace

CDaoDatabase::~CDaoDatabase() { Close(); }

void CDaoDatabase::Open(const std::string& path) {
  Close();
  std::string fsPath = fsys::ToFsPath(path);
  dbconn::FileId file;
  bool exists = false;
  m_conn = dbconn::Checkout(fsPath, &file, &exists);
  if (!m_conn) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(fsPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE, nullptr);
    if (rc != SQLITE_OK) {
      std::string text = EngineText(db, rc) + " (" + path + ")";
      sqlite3_close(db);
      throw CDaoException(rc, text);
    }
    // Connection owns the handle from here, so the failure path below closes it by resetting
    // m_conn.
    m_conn = std::make_unique<dbconn::Connection>(db, file);
    // A file that appeared only after the look at it is not one to keep a connection to.
    if (!exists) m_conn->MarkFailed();
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // The engine reads the file lazily: make a file that is not a database fail here.
    rc = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      // Copied first: the message belongs to the handle that reset() closes.
      std::string text = EngineText(db, rc) + " (" + path + ")";
      m_conn->MarkFailed();
      m_conn.reset();
      throw CDaoException(rc, text);
    }
  }
  m_path = path;
  m_fsPath = std::move(fsPath);
}

void CDaoDatabase::Close() {
  if (!m_conn) return;
  // Must come before Checkin(), which does not keep a connection that is still inside a
  // transaction.
  Rollback();
  dbconn::Checkin(m_fsPath, std::move(m_conn));
  m_path.clear();
  m_fsPath.clear();
}

void CDaoDatabase::ThrowError(int rc) const {
  if (m_conn) m_conn->MarkFailed();
  throw CDaoException(rc, EngineText(m_conn ? m_conn->Handle() : nullptr, rc));
}

void CDaoDatabase::Fail(sqlite3_stmt* stmt, int rc) const {
  // Takes the text before Finish(), as resetting or finalising the statement can change the
  // connection's last message.
  CDaoException error(rc, EngineText(m_conn->Handle(), rc));
  m_conn->MarkFailed();
  m_conn->Finish(stmt);
  throw error;
}

void CDaoDatabase::BeginTrans() {
  Execute("BEGIN IMMEDIATE");
  m_inTransaction = true;
}

void CDaoDatabase::CommitTrans() {
  Execute("COMMIT");
  // Reached only when COMMIT succeeded; after a throw the flag stays set and Rollback() still
  // acts.
  m_inTransaction = false;
}

void CDaoDatabase::Rollback() {
  if (!m_conn || !m_inTransaction) return;
  m_inTransaction = false;
  // A failed statement may already have ended the transaction; that is no error here.
  if (!sqlite3_get_autocommit(m_conn->Handle()))
    sqlite3_exec(m_conn->Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

sqlite3_stmt* CDaoDatabase::Prepare(const std::string& sql, std::span<const DbValue> params) {
  if (!m_conn) throw CDaoException(SQLITE_MISUSE, cp932::FromUtf8(sqlite3_errstr(SQLITE_MISUSE)));
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = m_conn->Prepare(sql, rc);
  if (!stmt) ThrowError(rc);
  int index = 1;
  for (const DbValue& v : params) {
    if (v.IsNull()) {
      rc = sqlite3_bind_null(stmt, index);
    } else if (v.IsInteger()) {
      rc = sqlite3_bind_int64(stmt, index, v.Integer());
    } else {
      std::string utf8 = dbtext::ToStored(v.Text());
      // SQLITE_TRANSIENT makes the engine copy the bytes, since utf8 ends with this branch.
      rc = sqlite3_bind_text(stmt, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) Fail(stmt, rc);
    ++index;
  }
  // Surplus values have already failed in the bind; this catches missing ones. Two parameters and
  // one value leave index at 2, and 1 != 2 throws. The connection is not marked failed, so it can
  // still be kept.
  if (index - 1 != sqlite3_bind_parameter_count(stmt)) {
    m_conn->Finish(stmt);
    throw CDaoException(SQLITE_RANGE, cp932::FromUtf8(sqlite3_errstr(SQLITE_RANGE)));
  }
  return stmt;
}

void CDaoDatabase::Finish(sqlite3_stmt* stmt) {
  if (!stmt) return;
  // A statement of a connection that this object no longer has is its user's alone.
  if (m_conn && sqlite3_db_handle(stmt) == m_conn->Handle()) {
    m_conn->Finish(stmt);
  } else {
    sqlite3_finalize(stmt);
  }
}

int CDaoDatabase::Execute(const std::string& sql, std::span<const DbValue> params) {
  sqlite3_stmt* stmt = Prepare(sql, params);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) Fail(stmt, rc);
  m_conn->Finish(stmt);
  return sqlite3_changes(m_conn->Handle());
}

long long CDaoDatabase::GetLastInsertId() const { return m_conn ? sqlite3_last_insert_rowid(m_conn->Handle()) : 0; }
