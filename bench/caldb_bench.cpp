// Calendar database figures on the shipped database: the named days of a month
// from the request to the reply (the worker path the 3D view uses), the
// evaluation alone, and the rule list of the rule page.
//
// The named days side by side in one run: with the database connection kept
// between requests (as the program runs), with a new connection per request (as
// it ran before), and the bare engine opening the file and running the same query
// on the calling thread, which is the floor.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "bench/DbBenchEnv.h"
#include "caldb/CalendarDB.h"
#include "platform/Wnd.h"
#include "platform/db/DbConnection.h"
#include "shared/ModulePath.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace {

class Receiver : public CWnd {
 public:
  Receiver() {
    CreateHandle();
    OnOwnedMessage<CMarqueeItemList>(UM_MARQUEE_READY, [this](std::unique_ptr<CMarqueeItemList>, LPARAM) {
      ++replies;
      return LRESULT(0);
    });
  }
  int replies = 0;
};

void Print(const char* name, double value, const char* unit) { std::printf("%s: %.2f %s\n", name, value, unit); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Microseconds per call of f(i) over kMonths calls: the median of several rounds.
template <class F>
double PerCallUs(int calls, F f) {
  std::vector<double> rounds;
  for (int round = 0; round < 7; ++round) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < calls; ++i) f(i);
    rounds.push_back(t.nsecsElapsed() / 1000.0 / calls);
  }
  return Median(rounds);
}

// The floor: open, the month's query, every row read, close.
void BareNamedDays(const std::string& dbPath, int year, int month) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) std::exit(4);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT * FROM tblRule WHERE fYearFrom <= ? AND ? <= fYearTo AND fMonth = ? ORDER BY fRuleId",
                     -1, &stmt, nullptr);
  sqlite3_bind_int(stmt, 1, year);
  sqlite3_bind_int(stmt, 2, year);
  sqlite3_bind_int(stmt, 3, month);
  volatile long long sum = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) sum = sum + sqlite3_column_int(stmt, c);
    sum = sum + sqlite3_column_bytes(stmt, 2);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir root;
  if (!root.isValid()) return 1;
  const QString program = dbbench::MakeBenchFolders(root.path());
  QApplication app(argc, argv);

  std::string binDir = CModulePath().GetModuleDir();
  if (!dbbench::UseShippedDatabase(binDir, program)) {
    std::fprintf(stderr, "no lumivera.org beside %s\n", argv[0]);
    return 1;
  }
  CCalendarDB db;
  Receiver wnd;

  constexpr int kMonths = 600;
  auto request = [&](int i) {
    int before = wnd.replies;
    db.GetAnivDayList(wnd.GetSafeHwnd(), 1990 + i / 12 % 60, i % 12 + 1);
    while (wnd.replies == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  };
  for (int i = 0; i < 20; ++i) request(i);
  const double kept = PerCallUs(kMonths, request);
  dbconn::SetReuse(false);
  const double fresh = PerCallUs(kMonths, request);
  dbconn::SetReuse(true);
  const std::string dbPath = db.GetDbPath();
  const double bare = PerCallUs(kMonths, [&](int i) { BareNamedDays(dbPath, 1990 + i / 12 % 60, i % 12 + 1); });
  Print("anivdaylist_month", kept, "us");
  Print("anivdaylist_month_new_connection_each", fresh, "us");
  Print("anivdays_bare_sqlite_month", bare, "us");
  Print("anivdaylist_ratio_to_bare", kept / bare, "x");
  Print("anivdaylist_new_connection_ratio_to_bare", fresh / bare, "x");

  QElapsedTimer t;
  t.start();
  for (int i = 0; i < kMonths; ++i) {
    CMarqueeItemList list;
    CCalendarDB::ReadAnivDays(db.GetDbPath(), 1990 + i / 12 % 60, i % 12 + 1, list);
  }
  Print("anivdays_evaluation_month", t.nsecsElapsed() / 1000.0 / kMonths, "us");

  constexpr int kLists = 200;
  int rules = 0;
  t.restart();
  for (int i = 0; i < kLists; ++i) {
    CIdNameList list;
    db.GetRuleList(list, CCalendarDB::RuleKind::kAll);
    rules = list.GetCount();
  }
  Print("rulelist_shipped", t.nsecsElapsed() / 1000.0 / kLists, "us");
  std::printf("rulelist_rows: %d rows\n", rules);
  return 0;
}
