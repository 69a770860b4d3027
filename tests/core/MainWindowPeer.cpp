// Another process that speaks to the calendar window, as the tray manager and the
// new-mail list do: sends UM_QUERY_VERSION to the window captioned by its first
// argument and prints the answer, then posts UM_READ_MAIL to it. Exit code 0 when
// the window was found.
#include <QCoreApplication>

#include <cstdio>

#include "platform/Cp932.h"
#include "platform/WindowFind.h"
#include "platform/Wnd.h"
#include "shared/UserMessages.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) return 2;
  HWND calendar = FindWindow("#32770", cp932::FromUtf8(argv[1]));
  if (!calendar) return 1;
  const LRESULT version = ::SendMessage(calendar, UM_QUERY_VERSION, 0, 0);
  std::printf("%ld\n", static_cast<long>(version));
  std::fflush(stdout);
  return ::PostMessage(calendar, UM_READ_MAIL, 0, 0) ? 0 : 3;
}
