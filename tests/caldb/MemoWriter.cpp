// A second process for the tests of writers in several processes: adds memos
// "<tag> <n>" to 2001-01-(n % 28 + 1) of the database in the program folder given,
// asking again whenever the database is busy, and waits for each reply.
// Exit code 0 when every memo was added.
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <string>

#include "caldb/CalendarDB.h"
#include "platform/Wnd.h"
#include "shared/ModulePath.h"

namespace {
class Receiver : public CWnd {
 public:
  Receiver() {
    CreateHandle();
    OnMessage(UM_MEMO_ADDED, [this](WPARAM w, LPARAM l) {
      delete reinterpret_cast<AddMemoRequest*>(w);
      (l == 1 ? added : failed) += 1;
      return LRESULT(0);
    });
  }
  int added = 0;
  int failed = 0;
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) return 2;
  CModulePath::OverrideForTesting(argv[1]);
  const int count = std::stoi(argv[2]);
  const std::string tag = argv[3];
  CCalendarDB db;
  Receiver wnd;
  QElapsedTimer t;
  t.start();
  for (int n = 0; n < count;) {
    if (t.elapsed() > 50000) return 3;
    if (!db.AddMemo(wnd.GetSafeHwnd(), 2001, 1, n % 28 + 1, tag + " " + std::to_string(n))) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      continue;
    }
    while (wnd.added + wnd.failed <= n) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (wnd.failed) {
      std::fprintf(stderr, "add %d failed\n", n);
      return 1;
    }
    ++n;
  }
  return 0;
}
