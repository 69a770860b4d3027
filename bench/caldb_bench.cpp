// Calendar database figures on the shipped database: the named days of a month
// from the request to the reply (the worker path the 3D view uses), the
// evaluation alone, and the rule list of the rule page.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "bench/DbBenchEnv.h"
#include "caldb/CalendarDB.h"
#include "platform/Wnd.h"
#include "shared/ModulePath.h"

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

void Print(const char* name, double value, const char* unit) { std::printf("%s: %.1f %s\n", name, value, unit); }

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
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < kMonths; ++i) request(i);
  Print("anivdaylist_month", t.nsecsElapsed() / 1000.0 / kMonths, "us");

  t.restart();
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
