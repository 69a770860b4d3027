// Memo list figures on a database of 100,000 memos spread over the 100 years from
// 1950: the keyword search over all years (100..9999) and the memo list of one
// month, each from the request to the reply in the receiving window, as the memo
// search and the memo list see them. Medians of repeated runs.
//
// Beside them, on the same data and in the same run: the search as it was before
// the filter looked at the stored text (every memo converted to CP932 first, then
// filtered), with and without the kept database connection, and a bare SQLite
// program with the same SQL and the same filter, which is the floor.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "bench/DbBenchEnv.h"
#include "caldb/CalendarDB.h"
#include "caldb/MemoText.h"
#include "platform/Cp932.h"
#include "platform/Wnd.h"
#include "platform/db/DaoDatabase.h"
#include "platform/db/DaoRecordset.h"
#include "shared/ModulePath.h"

#include <sqlite3.h>

namespace {

class Receiver : public CWnd {
 public:
  Receiver() {
    CreateHandle();
    OnOwnedMessage<CSearchHitList>(UM_MEMOLIST_READY, [this](std::unique_ptr<CSearchHitList> list, LPARAM) {
      hits = list ? list->GetCount() : -1;
      ++replies;
      return LRESULT(0);
    });
  }
  int replies = 0;
  int hits = 0;
};

void Print(const char* name, double value, const char* unit) { std::printf("%s: %.2f %s\n", name, value, unit); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// 100,000 memos of 10 to 60 characters, a fifth of them over two lines.
void Fill(const std::string& path) {
  const std::vector<std::string> words = {CP932("歯医者"),
                                          CP932("会議"),
                                          CP932("誕生日"),
                                          CP932("買い物"),
                                          CP932("ソフト"),
                                          CP932("表計算"),
                                          "meeting",
                                          "dentist",
                                          "tax",
                                          "call",
                                          CP932("旅行"),
                                          CP932("予約"),
                                          " ",
                                          CP932("、")};
  std::mt19937 rng(2001);
  CDaoDatabase db;
  db.Open(path);
  CDaoTransaction trans(db);
  for (int i = 0; i < 100000; ++i) {
    int year = 1950 + i % 100;
    int month = 1 + static_cast<int>(rng() % 12);
    int day = 1 + static_cast<int>(rng() % 28);
    std::string text;
    std::size_t wanted = 10 + rng() % 50;
    while (text.size() < wanted) text += words[rng() % words.size()];
    if (rng() % 5 == 0) text += "\r\n" + words[rng() % words.size()];
    db.Execute("INSERT INTO tblMemo (fYear, fMonth, fDay, fMemo) VALUES (?, ?, ?, ?)",
               {year, month, day, memotext::Encode(text)});
  }
  trans.Commit();
}

constexpr const char* kSearchSql =
    "SELECT fYear, fMonth, fDay, fMemo FROM tblMemo WHERE ? <= fYear AND fYear <= ?"
    " ORDER BY fYear DESC, fMonth DESC, fDay DESC, fMemoId DESC";

// Whether CP932 text contains the keyword at a character start: the filter as the
// search ran it on converted text.
bool ContainsAtCharStart(std::string_view text, std::string_view keyword) {
  if (keyword.size() > text.size()) return false;
  for (std::size_t i = 0; i + keyword.size() <= text.size(); i += cp932::CharLength(text, i))
    if (text.compare(i, keyword.size(), keyword) == 0) return true;
  return false;
}

// The search's per-row work as it was: every memo converted, then filtered.
int ConvertFirstSearch(const std::string& dbPath, const std::string& keyword) {
  CDaoDatabase db;
  db.Open(dbPath);
  CDaoRecordset rs(&db);
  rs.Open(kSearchSql, {100, 9999});
  int hits = 0;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    std::string text = memotext::RemoveLineBreaks(rs.GetFieldText("fMemo"));
    if (!ContainsAtCharStart(text, keyword)) continue;
    volatile int year = rs.GetFieldInt("fYear") + rs.GetFieldInt("fMonth") + rs.GetFieldInt("fDay");
    (void)year;
    ++hits;
  }
  return hits;
}

// The floor: the bare engine, the same SQL, the filter on the stored text and the
// hits converted, nothing around it.
int BareSearch(const std::string& dbPath, const std::string& keyword) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) std::exit(4);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, kSearchSql, -1, &stmt, nullptr);
  sqlite3_bind_int(stmt, 1, 100);
  sqlite3_bind_int(stmt, 2, 9999);
  const std::string utf8Keyword = cp932::ToUtf8(keyword);
  std::vector<std::string> hits;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3));
    std::string oneLine = memotext::RemoveLineBreaksUtf8(std::string(text, sqlite3_column_bytes(stmt, 3)));
    if (oneLine.find(utf8Keyword) == std::string::npos) continue;
    volatile int date = sqlite3_column_int(stmt, 0) + sqlite3_column_int(stmt, 1) + sqlite3_column_int(stmt, 2);
    (void)date;
    hits.push_back(cp932::FromUtf8(oneLine));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return static_cast<int>(hits.size());
}

template <class F>
double MedianMs(int runs, F f) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    times.push_back(t.nsecsElapsed() / 1e6);
  }
  return Median(times);
}

// One database in the program folder, with the memo index replaced when asked;
// the figures get the suffix.
void RunVariant(const std::string& binDir, const QString& program, const std::string& suffix, const char* memoIndex) {
  if (!dbbench::UseShippedDatabase(binDir, program)) {
    std::fprintf(stderr, "no lumivera.org beside the benchmark\n");
    std::exit(1);
  }
  CCalendarDB db;
  if (memoIndex) {
    CDaoDatabase raw;
    raw.Open(db.GetDbPath());
    raw.Execute("DROP INDEX ixMemoDate");
    raw.Execute(memoIndex);
  }
  Fill(db.GetDbPath());
  Receiver wnd;

  auto await = [&](BOOL accepted) {
    if (!accepted) std::exit(2);
    int before = wnd.replies;
    while (wnd.replies == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (wnd.hits < 0) std::exit(3);
  };

  const std::string keyword = CP932("歯医者会議");
  std::vector<double> search, searchAll, month;
  await(db.SearchMemo(wnd.GetSafeHwnd(), 100, 9999, keyword, FALSE));  // warm the file cache
  int hits = 0;
  for (int i = 0; i < 15; ++i) {
    QElapsedTimer t;
    t.start();
    await(db.SearchMemo(wnd.GetSafeHwnd(), 100, 9999, keyword, i % 2));
    search.push_back(t.nsecsElapsed() / 1e6);
    hits = wnd.hits;
  }
  for (int i = 0; i < 5; ++i) {
    QElapsedTimer t;
    t.start();
    await(db.SearchMemo(wnd.GetSafeHwnd(), 100, 9999, "*", FALSE));
    searchAll.push_back(t.nsecsElapsed() / 1e6);
  }
  int monthRows = 0;
  for (int i = 0; i < 200; ++i) {
    QElapsedTimer t;
    t.start();
    await(db.GetMonthMemoList(wnd.GetSafeHwnd(), 1950 + i % 100, 1 + i % 12, "*"));
    month.push_back(t.nsecsElapsed() / 1e6);
    monthRows = wnd.hits;
  }
  Print(("memo_search_all_years_keyword" + suffix).c_str(), Median(search), "ms");
  std::printf("memo_search_hits%s: %d rows\n", suffix.c_str(), hits);
  if (memoIndex == nullptr) {
    // The same search side by side: without the kept connection, as it was before
    // (convert first), and the bare engine.
    const std::string dbPath = db.GetDbPath();
    dbconn::SetReuse(false);
    const double fresh = MedianMs(15, [&] { await(db.SearchMemo(wnd.GetSafeHwnd(), 100, 9999, keyword, FALSE)); });
    dbconn::SetReuse(true);
    int oldHits = 0;
    const double convertFirst = MedianMs(15, [&] { oldHits = ConvertFirstSearch(dbPath, keyword); });
    int bareHits = 0;
    const double bare = MedianMs(15, [&] { bareHits = BareSearch(dbPath, keyword); });
    const double now = Median(search);
    Print("memo_search_keyword_without_kept_connection", fresh, "ms");
    Print("memo_search_keyword_convert_first", convertFirst, "ms");
    std::printf("memo_search_hits_convert_first: %d rows\n", oldHits);
    Print("memo_search_keyword_bare_sqlite", bare, "ms");
    std::printf("memo_search_hits_bare_sqlite: %d rows\n", bareHits);
    Print("memo_search_ratio_to_bare", now / bare, "x");
    Print("memo_search_ratio_convert_first_to_bare", convertFirst / bare, "x");
  }
  Print(("memo_search_all_years_star" + suffix).c_str(), Median(searchAll), "ms");
  Print(("memo_month_list" + suffix).c_str(), Median(month), "ms");
  std::printf("memo_month_rows%s: %d rows\n", suffix.c_str(), monthRows);
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir root;
  if (!root.isValid()) return 1;
  const QString program = dbbench::MakeBenchFolders(root.path());
  QApplication app(argc, argv);
  // The shipped schema, then, for comparison, an index of the dates alone (every
  // listed memo's text is then fetched from the table row by row).
  const std::string binDir = CModulePath().GetModuleDir();
  RunVariant(binDir, program, "", nullptr);
  RunVariant(binDir, program, "_date_index", "CREATE INDEX ixMemoDate ON tblMemo (fYear, fMonth, fDay)");
  return 0;
}
