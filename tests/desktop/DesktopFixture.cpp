// Starts or stops an X desktop that the window tests of one test run share:
//   desktop_fixture start|stop <state file> [sni]
// with trayer as its tray, or with "sni" a StatusNotifierItem host instead.
#include <cstring>

#include "tests/desktop/DesktopSession.h"
#include "tests/support/FixtureStep.h"

int main(int argc, char** argv) {
  using lumitest::DesktopSession;
  DesktopSession::Options options;
  if (argc == 4 && std::strcmp(argv[3], "sni") == 0) {
    options.tray = false;
    options.sniHost = true;
    argc = 3;
  }
  return lumitest::RunFixtureStep<DesktopSession>(
      argc, argv, "the desktop", [&](std::string* error) { return DesktopSession::Start(options, error); },
      [](const DesktopSession& d) {
        return "desktop on " + d.Display() + " (openbox, tray " + d.TrayKind() + "), bus " + d.BusAddress() + ", in " +
               d.Dir();
      });
}
