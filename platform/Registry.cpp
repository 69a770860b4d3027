/*
 * Keeps typed settings in an SQLite file that several threads and processes may use at once.
 * Getters go through Read and check the type they find; setters go through Write, which stores the
 * section and the value in one transaction. Both get their connection from Db, which has one per
 * thread and follows the path that StoreFilePath builds on each call. Failures go to
 * ReportFailure, which calls the installed handler at most once per process. The profile functions
 * at the end wrap all this in plain defaults and BOOL results.
 */
#include "platform/Registry.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "platform/Cp932.h"

namespace registry {
namespace {

// Guards the company name, the failure handler and the reported flag, but not the database, as
// each thread has its own connection.
std::mutex g_mutex;
std::string g_company = "velminandcorlet";
FailureHandler g_failureHandler;
bool g_failureReported = false;
const char kAppKey[] = "Lumivera2001Application";

const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS reg_key(section TEXT PRIMARY KEY COLLATE NOCASE) STRICT;"
    "CREATE TABLE IF NOT EXISTS reg_value(section TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL COLLATE "
    "NOCASE, type INTEGER NOT NULL, data ANY, PRIMARY KEY(section, name)) STRICT;";

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// Once per process: the first failure tells the user, later ones would only repeat it.
void ReportFailure() {
  FailureHandler handler;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Without a handler the flag stays unset, so a failure before SetFailureHandler does not use
    // up the one report.
    if (g_failureReported || !g_failureHandler) return;
    g_failureReported = true;
    handler = g_failureHandler;
  }
  // Called without the lock, because StoreFilePath takes g_mutex itself and the mutex is not
  // recursive. The flag is already set, so a handler that uses the store and fails again does not
  // come back here.
  handler(FolderOf(StoreFilePath()));
}

// Creates the folder before each slash: "/a/b/f" makes "/a" and "/a/b", and leaves "f" to SQLite.
// Errors are ignored, since most folders exist already and a real failure shows when the file is
// opened.
void MakeDirs(const std::string& path) {
  for (std::size_t i = 1; i < path.size(); ++i)
    if (path[i] == '/') ::mkdir(path.substr(0, i).c_str(), 0700);
}

// One connection per thread, reopened when the store's path changes (tests move
// XDG_CONFIG_HOME). Reads see every committed write of every process.
class Connection {
 public:
  ~Connection() { Close(); }
  sqlite3* Get() {
    std::string path = StoreFilePath();
    if (m_db && m_pid != ::getpid()) {
      // A connection must not cross a fork: leave the parent's to the parent.
      m_db = nullptr;
      m_path.clear();
    }
    if (m_db && path == m_path) return m_db;
    Close();
    MakeDirs(path);
    // NOMUTEX drops SQLite's own locking of the connection, which holds only while a connection
    // stays within its thread, as thread_local in Db ensures.
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      // SQLite can hand back a handle even when opening fails, and it has to be closed all the
      // same.
      Close();
      return nullptr;
    }
    // Waits up to five seconds for another process's lock before a statement fails as busy.
    sqlite3_busy_timeout(m_db, 5000);
    // A file that cannot be written opens read-only: its values can be read, and
    // every change would be lost.
    const bool readOnly = sqlite3_db_readonly(m_db, "main") == 1;
    if (!readOnly) {
      ::chmod(path.c_str(), 0600);
      // With a write-ahead log, readers go on while another process writes.
      sqlite3_exec(m_db, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
      if (sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Close();
        return nullptr;
      }
    }
    m_path = path;
    m_pid = ::getpid();
    // Comes after m_path and m_pid are set: a handler that reads the store then gets this
    // connection instead of opening it again.
    if (readOnly) ReportFailure();
    return m_db;
  }

 private:
  void Close() {
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
  }
  sqlite3* m_db = nullptr;
  std::string m_path;
  pid_t m_pid = 0;
};

sqlite3* Db() {
  thread_local Connection c;
  sqlite3* db = c.Get();
  if (!db) ReportFailure();
  return db;
}

class Statement {
 public:
  // A null db, or SQL that does not compile, leaves m_stmt null; callers find out through ok().
  Statement(sqlite3* db, const char* sql) {
    if (db) sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
  }
  ~Statement() { sqlite3_finalize(m_stmt); }
  bool ok() const { return m_stmt != nullptr; }
  void Text(int i, std::string_view cp932Text) {
    std::string u = cp932::ToUtf8(cp932Text);
    // TRANSIENT makes SQLite copy the bytes, as u is gone when this returns.
    sqlite3_bind_text(m_stmt, i, u.data(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
  }
  void Int(int i, std::int64_t v) { sqlite3_bind_int64(m_stmt, i, v); }
  void Blob(int i, const std::vector<std::uint8_t>& v) {
    // An empty vector may have a null pointer and is then stored as NULL; Read gives empty bytes
    // for that too.
    sqlite3_bind_blob(m_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  int Step() { return sqlite3_step(m_stmt); }
  sqlite3_stmt* get() { return m_stmt; }

 private:
  sqlite3_stmt* m_stmt = nullptr;
};

struct Found {
  int type = 0;
  std::int64_t integer = 0;
  std::string bytes;
};

std::optional<Found> Read(std::string_view section, std::string_view name) {
  Statement st(Db(), "SELECT type, data FROM reg_value WHERE section = ?1 AND name = ?2");
  if (!st.ok()) {
    ReportFailure();
    return std::nullopt;
  }
  st.Text(1, section);
  st.Text(2, name);
  const int step = st.Step();
  if (step != SQLITE_ROW) {
    if (step != SQLITE_DONE) ReportFailure();  // DONE: the value is missing, no fault
    return std::nullopt;
  }
  Found f;
  f.type = sqlite3_column_int(st.get(), 0);
  // Decided by how the value is stored, not by its type column; the getters compare the type
  // afterwards.
  if (sqlite3_column_type(st.get(), 1) == SQLITE_INTEGER) {
    f.integer = sqlite3_column_int64(st.get(), 1);
  } else {
    const void* p = sqlite3_column_blob(st.get(), 1);
    int n = sqlite3_column_bytes(st.get(), 1);
    if (p) f.bytes.assign(static_cast<const char*>(p), static_cast<std::size_t>(n));
  }
  return f;
}

// Stores one value, replacing an older one of whatever type. The bind callback fills parameter 4,
// the only part that differs between the setters.
template <class Bind>
bool Write(std::string_view section, std::string_view name, int type, Bind bind) {
  sqlite3* db = Db();
  if (!db) return false;
  // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
  // not between the two inserts.
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    ReportFailure();
    return false;
  }
  bool ok;
  {
    // An existing section is skipped and still counts as done. The inner blocks finalize each
    // statement before the COMMIT.
    Statement key(db, "INSERT OR IGNORE INTO reg_key(section) VALUES(?1)");
    key.Text(1, section);
    ok = key.ok() && key.Step() == SQLITE_DONE;
  }
  if (ok) {
    Statement st(db,
                 "INSERT INTO reg_value(section, name, type, data) VALUES(?1, ?2, ?3, ?4) "
                 "ON CONFLICT(section, name) DO UPDATE SET type = excluded.type, data = excluded.data");
    st.Text(1, section);
    st.Text(2, name);
    st.Int(3, type);
    bind(st);
    ok = st.ok() && st.Step() == SQLITE_DONE;
  }
  if (ok) ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) {
    // Ends a transaction that a failed step or COMMIT left open; otherwise the next BEGIN on this
    // connection would fail.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    ReportFailure();
  }
  return ok;
}

}  // namespace

void SetFailureHandler(FailureHandler handler) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_failureHandler = std::move(handler);
}

void SetRegistryKey(const std::string& company) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Open connections are not touched: each thread sees the changed path at its next access and
  // reopens.
  g_company = company;
}

std::string StoreFilePath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  // An empty variable counts as unset. The lock is taken only for g_company, so callers must not
  // hold g_mutex.
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home ? home : "") + "/.config";
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  return base + "/" + g_company + "/" + kAppKey + "/registry.sqlite3";
}

std::optional<std::int32_t> GetDword(std::string_view section, std::string_view name) {
  auto f = Read(section, name);
  if (!f || f->type != REG_DWORD) return std::nullopt;
  return static_cast<std::int32_t>(f->integer);
}

std::optional<std::string> GetString(std::string_view section, std::string_view name) {
  auto f = Read(section, name);
  if (!f || f->type != REG_SZ) return std::nullopt;
  return cp932::FromUtf8(f->bytes);
}

std::optional<std::vector<std::uint8_t>> GetBinary(std::string_view section, std::string_view name) {
  auto f = Read(section, name);
  if (!f || f->type != REG_BINARY) return std::nullopt;
  return std::vector<std::uint8_t>(f->bytes.begin(), f->bytes.end());
}

bool SetDword(std::string_view section, std::string_view name, std::int32_t value) {
  return Write(section, name, REG_DWORD, [value](Statement& st) { st.Int(4, value); });
}

bool SetString(std::string_view section, std::string_view name, std::string_view value) {
  return Write(section, name, REG_SZ, [value](Statement& st) { st.Text(4, value); });
}

bool SetBinary(std::string_view section, std::string_view name, const std::vector<std::uint8_t>& value) {
  return Write(section, name, REG_BINARY, [&value](Statement& st) { st.Blob(4, value); });
}

// True also when there was no such value, since deleting nothing is no error. The section's row
// stays.
bool DeleteValue(std::string_view section, std::string_view name) {
  Statement st(Db(), "DELETE FROM reg_value WHERE section = ?1 AND name = ?2");
  if (!st.ok()) return false;
  st.Text(1, section);
  st.Text(2, name);
  if (st.Step() == SQLITE_DONE) return true;
  ReportFailure();
  return false;
}

// A section exists from its first written value on, even after its values are deleted.
bool SectionExists(std::string_view section) {
  Statement st(Db(), "SELECT 1 FROM reg_key WHERE section = ?1");
  if (!st.ok()) return false;
  st.Text(1, section);
  return st.Step() == SQLITE_ROW;
}

}  // namespace registry

int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) {
  return registry::GetDword(section, entry).value_or(defaultValue);
}

std::string GetProfileString(std::string_view section, std::string_view entry, std::string_view defaultValue) {
  auto v = registry::GetString(section, entry);
  return v ? *v : std::string(defaultValue);
}

// On FALSE, *data keeps what it held before.
BOOL GetProfileBinary(std::string_view section, std::string_view entry, std::vector<std::uint8_t>* data) {
  auto v = registry::GetBinary(section, entry);
  if (!v) return FALSE;
  *data = std::move(*v);
  return TRUE;
}

BOOL WriteProfileInt(std::string_view section, std::string_view entry, int value) {
  return registry::SetDword(section, entry, value) ? TRUE : FALSE;
}

BOOL WriteProfileString(std::string_view section, std::string_view entry, std::string_view value) {
  return registry::SetString(section, entry, value) ? TRUE : FALSE;
}

BOOL WriteProfileBinary(std::string_view section, std::string_view entry, const std::vector<std::uint8_t>& data) {
  return registry::SetBinary(section, entry, data) ? TRUE : FALSE;
}
