#pragma once
// The engine's connection to one database file, kept open between operations.
//
// Opening a file and parsing its schema cost more than a small query, and every
// request of the calendar runs on a thread of its own: a connection that an
// operation has closed waits here, idle, for the next operation on the same file,
// with the statements it has prepared. An idle connection holds no lock and no
// transaction, so the locking between threads and processes is what it would be
// with a new connection; the engine notices changes made by other connections
// itself. A file that is gone or was replaced by another one is never served by a
// kept connection: each checkout looks at the file first.
#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace dbconn {

struct FileId {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  bool operator==(const FileId&) const = default;
};

class Connection {
 public:
  Connection(sqlite3* db, FileId file) : m_db(db), m_file(file) {}
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* Handle() const { return m_db; }
  const FileId& File() const { return m_file; }

  // A prepared statement for sql: the kept one when it is free, else a new one
  // (which Finish() finalises). Null with the engine's code in rc on failure.
  sqlite3_stmt* Prepare(const std::string& sql, int& rc);
  // Done with a statement that Prepare() gave.
  void Finish(sqlite3_stmt* stmt);
  // Whether a statement that Prepare() gave is still being used.
  bool HasStatementsInUse() const;
  // Gives up the statements still in use: their users finalise them themselves.
  void DisownStatementsInUse();

  // A connection on which something failed is not kept.
  void MarkFailed() { m_failed = true; }
  bool Failed() const { return m_failed; }

 private:
  struct Kept {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
  };
  sqlite3* m_db;
  FileId m_file;
  std::unordered_map<std::string, Kept> m_kept;
  int m_uncachedInUse = 0;
  bool m_failed = false;
};

// Whether connections are kept between operations (on unless turned off, for a
// comparison in the benchmarks). Turning it off closes the idle ones.
void SetReuse(bool reuse);

// An idle connection to the file at fsPath when one is kept and the path still
// names the same file; null otherwise (file tells what the path names now, when
// it names something).
std::unique_ptr<Connection> Checkout(const std::string& fsPath, FileId* file, bool* exists);
// Back to the idle ones (or closed, when it is not fit to be kept).
void Checkin(const std::string& fsPath, std::unique_ptr<Connection> conn);

}  // namespace dbconn
