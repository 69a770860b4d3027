/*
 * Builds and inspects SQLite files with the plain C API, reporting every failure as a
 * std::runtime_error. Error texts are copied before the handle they belong to is closed, and
 * handles are closed before anything is thrown.
 */
#include "tests/platform/db/SchemaDatabase.h"

#include <sqlite3.h>

#include <stdexcept>

#include "tests/support/TestEnv.h"

namespace lumitest {
namespace {

sqlite3* OpenRaw(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  // SQLite usually hands back a handle even when opening fails; it carries the message and must
  // still be closed.
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    std::string text = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + path + ": " + text);
  }
  return db;
}

}  // namespace

void MakeSchemaDatabase(const std::string& path) {
  // SQLITE_OPEN_CREATE would also accept an existing file and run the schema over its tables.
  if (FileExists(path)) throw std::runtime_error(path + " exists already");
  std::string schema = ReadFile(LUMI_SCHEMA_SQL);
  if (schema.empty()) throw std::runtime_error("cannot read " LUMI_SCHEMA_SQL);
  sqlite3* db = OpenRaw(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  char* error = nullptr;
  int rc = sqlite3_exec(db, schema.c_str(), nullptr, nullptr, &error);
  std::string text = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("schema: " + text);
}

std::string RawQuery(const std::string& path, const std::string& sql) {
  sqlite3* db = OpenRaw(path, SQLITE_OPEN_READWRITE);
  sqlite3_busy_timeout(db, 5000);
  sqlite3_stmt* stmt = nullptr;
  std::string result;
  bool first = true;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    // Steps through all rows, though only the first counts, so that the statement runs to
    // completion and late errors surface.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      if (first && sqlite3_column_text(stmt, 0)) result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      first = false;
    }
  }
  std::string text = sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  // A failed prepare also leaves rc different from SQLITE_DONE, so this one test covers both
  // stages.
  if (rc != SQLITE_DONE) throw std::runtime_error(sql + ": " + text);
  return result;
}

}  // namespace lumitest
