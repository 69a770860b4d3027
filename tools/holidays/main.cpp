// Builds the shipped calendar database: the tables of the schema and the holiday
// rules as rows of tblRule.
//   lumi_holidays <schema.sql> <holidays.txt> <output file>
// The output is written beside its final name and moved there when complete.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tools/holidays/HolidaySource.h"

namespace {

std::string ReadText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// SQLITE_DONE counts as success beside SQLITE_OK, so results of sqlite3_step can go through here
// as well.
void Check(sqlite3* db, int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE) throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

// Fills a new database at path; the schema must create tblRule with the columns named in the
// insert. A throw may leave a partial file behind, which the next run removes.
void WriteDatabase(const std::string& path, const std::string& schema, const std::vector<holidays::RuleRow>& rows) {
  // A leftover of an earlier run would still hold its tables and rows, so it goes first; a missing
  // file is no error here.
  std::remove(path.c_str());
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Closes the connection on return and on a throw alike, so the file is closed before main
  // renames it.
  struct Closer {
    sqlite3* db;
    ~Closer() { sqlite3_close(db); }
  } closer{db};
  Check(db, rc, "open");
  Check(db, sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr), "schema");
  // One transaction around the inserts spares a disk sync per row, and closing without the commit
  // rolls them back.
  Check(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
  sqlite3_stmt* insert = nullptr;
  Check(db,
        sqlite3_prepare_v2(db,
                           "INSERT INTO tblRule (fRuleName, fDispName, fYearFrom, fYearTo, fMonth, "
                           "fDay, fWeek, fWeekOfDay, fIsFixedDay, fIsNationalHoliday, "
                           "fIsMyAniversary) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &insert, nullptr),
        "prepare");
  for (const holidays::RuleRow& r : rows) {
    sqlite3_bind_text(insert, 1, r.ruleName.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, r.dispName.c_str(), -1, SQLITE_TRANSIENT);
    // The order must match the columns from fYearFrom on, since entry i goes to parameter 3 + i:
    // the month, entry 2, goes to parameter 5.
    const int numbers[] = {r.yearFrom,
                           r.yearTo,
                           r.month,
                           r.day,
                           r.week,
                           r.weekday,
                           r.fixedDay ? 1 : 0,
                           r.nationalHoliday ? 1 : 0,
                           r.myAniversary ? 1 : 0};
    for (int i = 0; i < 9; ++i) sqlite3_bind_int(insert, 3 + i, numbers[i]);
    rc = sqlite3_step(insert);
    if (rc != SQLITE_DONE) {
      // The statement has to go before Check throws, because sqlite3_close refuses a connection
      // with open statements.
      sqlite3_finalize(insert);
      Check(db, rc, "insert");
    }
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <schema.sql> <holidays.txt> <output>\n", argv[0]);
    return 2;
  }
  try {
    std::string schema = ReadText(argv[1]);
    std::vector<holidays::RuleRow> rows = holidays::MakeRuleRows(ReadText(argv[2]));
    std::string out = argv[3];
    std::string temp = out + ".part";
    WriteDatabase(temp, schema, rows);
    // Reached once the database is complete and closed, so a failed build leaves the file under
    // the final name as it was.
    if (std::rename(temp.c_str(), out.c_str()) != 0) throw std::runtime_error("cannot write " + out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[2], e.what());
    return 1;
  }
  return 0;
}
