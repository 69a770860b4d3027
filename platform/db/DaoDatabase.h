#pragma once
// One connection to a database file, for the length of one operation (the engine's
// connection behind it may be kept for the next operation: platform/db/DbConnection.h).
//
// - Open() opens an existing file for reading and writing; it never creates one: a
//   missing file is an error and no file appears. A file that is not a database
//   fails at Open() too.
// - Waits for a file that another connection has locked, up to kBusyTimeoutMs.
// - Transactions start with BEGIN IMMEDIATE, so a writer holds the write lock from
//   its first statement; a transaction still open when the object is closed or
//   destroyed is rolled back.
// - Every failure throws CDaoException with the engine's text.
// The object belongs to the thread that opened it; the engine's connection behind it
// passes from one operation to the next, on one thread at a time.
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/db/DaoException.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbValue.h"

class CDaoDatabase {
 public:
  static constexpr int kBusyTimeoutMs = 5000;

  CDaoDatabase() = default;
  ~CDaoDatabase();
  CDaoDatabase(const CDaoDatabase&) = delete;
  CDaoDatabase& operator=(const CDaoDatabase&) = delete;

  void Open(const std::string& path);  // CP932 path
  void Close();                        // rolls back an open transaction; never throws
  bool IsOpen() const { return m_conn != nullptr; }
  const std::string& GetName() const { return m_path; }

  void BeginTrans();
  void CommitTrans();
  void Rollback();  // never throws
  bool InTransaction() const { return m_inTransaction; }

  // Runs one statement that returns no rows; the number of rows it changed.
  int Execute(const std::string& sql, std::span<const DbValue> params);
  int Execute(const std::string& sql, std::initializer_list<DbValue> params = {}) {
    return Execute(sql, std::span<const DbValue>(params.begin(), params.size()));
  }
  int Execute(const std::string& sql, const std::vector<DbValue>& params) {
    return Execute(sql, std::span<const DbValue>(params));
  }
  // The id of the row added last on this connection.
  long long GetLastInsertId() const;

  // For the recordset: a prepared statement with its parameters bound (throws),
  // handed back with Finish() (also after the database was closed).
  sqlite3_stmt* Prepare(const std::string& sql, std::span<const DbValue> params);
  void Finish(sqlite3_stmt* stmt);
  [[noreturn]] void ThrowError(int rc) const;

 private:
  [[noreturn]] void Fail(sqlite3_stmt* stmt, int rc) const;

  std::unique_ptr<dbconn::Connection> m_conn;
  std::string m_path;
  std::string m_fsPath;
  bool m_inTransaction = false;
};

// Rolls back unless committed: a write that throws or returns early leaves nothing.
class CDaoTransaction {
 public:
  explicit CDaoTransaction(CDaoDatabase& db) : m_db(db) { m_db.BeginTrans(); }
  ~CDaoTransaction() {
    if (!m_done) m_db.Rollback();
  }
  CDaoTransaction(const CDaoTransaction&) = delete;
  CDaoTransaction& operator=(const CDaoTransaction&) = delete;
  void Commit() {
    m_db.CommitTrans();
    m_done = true;
  }
  void Rollback() {
    m_db.Rollback();
    m_done = true;
  }

 private:
  CDaoDatabase& m_db;
  bool m_done = false;
};
