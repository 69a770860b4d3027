/*
 * Lends out SQLite connections and prepared statements and takes them back for reuse. Checkout()
 * looks at the file and takes a matching idle connection from the pool; Checkin() either puts it
 * back or lets it close. Within a connection, Prepare() and Finish() do the same for statements,
 * keyed by SQL text. The pool's mutex guards only the idle list: a lent connection has left it and
 * belongs to its holder.
 */
#include "platform/db/DbConnection.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace dbconn {

Connection::~Connection() {
  for (auto& [sql, kept] : m_kept)
    if (!kept.inUse) sqlite3_finalize(kept.stmt);
  // Statements still in use are finalised by their users; close_v2 waits for them.
  sqlite3_close_v2(m_db);
}

// One statement per SQL text is kept. If two recordsets run the same text at once, the first holds
// the kept one, and the second gets a statement that Finish() finalises.
sqlite3_stmt* Connection::Prepare(const std::string& sql, int& rc) {
  rc = SQLITE_OK;
  auto it = m_kept.find(sql);
  if (it != m_kept.end() && !it->second.inUse) {
    it->second.inUse = true;
    return it->second.stmt;
  }
  const bool keep = it == m_kept.end();
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v3(m_db, sql.c_str(), static_cast<int>(sql.size()), keep ? SQLITE_PREPARE_PERSISTENT : 0,
                          &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return nullptr;
  }
  if (keep) {
    m_kept.emplace(sql, Kept{stmt, true});
  } else {
    ++m_uncachedInUse;  // the same text twice at once: the second is not kept
  }
  return stmt;
}

void Connection::Finish(sqlite3_stmt* stmt) {
  for (auto& [sql, kept] : m_kept) {
    if (kept.stmt == stmt) {
      // Reset ends the statement's run and clearing drops its values, so the next user starts with
      // neither.
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
      kept.inUse = false;
      return;
    }
  }
  sqlite3_finalize(stmt);
  --m_uncachedInUse;
}

bool Connection::HasStatementsInUse() const {
  if (m_uncachedInUse > 0) return true;
  for (const auto& [sql, kept] : m_kept)
    if (kept.inUse) return true;
  return false;
}

void Connection::DisownStatementsInUse() {
  for (auto it = m_kept.begin(); it != m_kept.end();) {
    if (it->second.inUse) {
      it = m_kept.erase(it);
    } else {
      ++it;
    }
  }
  m_uncachedInUse = 0;
}

namespace {

constexpr std::size_t kIdlePerFile = 4;

struct Idle {
  std::string fsPath;
  std::unique_ptr<Connection> conn;
};

class Pool {
 public:
  std::unique_ptr<Connection> Take(const std::string& fsPath, const FileId& file) {
    std::lock_guard<std::mutex> guard(m_mutex);
    for (auto it = m_idle.begin(); it != m_idle.end(); ++it) {
      if (it->fsPath == fsPath && it->conn->File() == file) {
        std::unique_ptr<Connection> conn = std::move(it->conn);
        m_idle.erase(it);
        return conn;
      }
    }
    return nullptr;
  }

  void Put(const std::string& fsPath, std::unique_ptr<Connection> conn) {
    std::vector<std::unique_ptr<Connection>> dropped;  // closed outside the lock
    // Declared after dropped and so destroyed before it: the mutex is free again when those
    // connections close.
    std::lock_guard<std::mutex> guard(m_mutex);
    std::size_t same = 0;
    for (auto it = m_idle.begin(); it != m_idle.end();) {
      if (it->fsPath != fsPath) {
        ++it;
      } else if (it->conn->File() != conn->File()) {
        // A connection to what the path named before is of no more use.
        dropped.push_back(std::move(it->conn));
        it = m_idle.erase(it);
      } else {
        ++same;
        ++it;
      }
    }
    // With four idle for this file, a fifth is closed instead of kept.
    if (same >= kIdlePerFile) {
      dropped.push_back(std::move(conn));
      return;
    }
    m_idle.push_back(Idle{fsPath, std::move(conn)});
  }

  void Clear() {
    std::vector<Idle> idle;
    {
      std::lock_guard<std::mutex> guard(m_mutex);
      // The swap empties the pool under the lock; the connections close when idle ends, after the
      // inner block.
      idle.swap(m_idle);
    }
  }

 private:
  std::mutex m_mutex;
  std::vector<Idle> m_idle;
};

// Never destroyed: database workers may still finish an operation while the
// process's static objects are torn down.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

std::atomic<bool> g_reuse{true};

}  // namespace

void SetReuse(bool reuse) {
  // Set before clearing, so that a Checkin() which reads it afterwards does not refill the pool.
  g_reuse = reuse;
  if (!reuse) ThePool().Clear();
}

std::unique_ptr<Connection> Checkout(const std::string& fsPath, FileId* file, bool* exists) {
  struct stat st {};
  *exists = ::stat(fsPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  if (!*exists) return nullptr;
  *file = FileId{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
  // By now file and exists are filled in, so the caller can label a connection it opens itself.
  if (!g_reuse) return nullptr;
  return ThePool().Take(fsPath, *file);
}

void Checkin(const std::string& fsPath, std::unique_ptr<Connection> conn) {
  if (!conn) return;
  // Autocommit is off inside a transaction, which could hold its lock while the connection sat
  // idle.
  const bool fit = g_reuse && !conn->Failed() && !conn->HasStatementsInUse() && sqlite3_get_autocommit(conn->Handle());
  if (!fit) {
    conn->DisownStatementsInUse();
    return;  // closed here
  }
  ThePool().Put(fsPath, std::move(conn));
}

}  // namespace dbconn
