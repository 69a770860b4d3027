// Starts or stops the X desktop that the window tests of one test run share:
//   desktop_fixture start|stop <state file>
#include "tests/desktop/DesktopSession.h"
#include "tests/support/FixtureStep.h"

int main(int argc, char** argv) {
  using lumitest::DesktopSession;
  return lumitest::RunFixtureStep<DesktopSession>(
      argc, argv, "the desktop", [](std::string* error) { return DesktopSession::Start({}, error); },
      [](const DesktopSession& d) {
        return "desktop on " + d.Display() + " (openbox, trayer), bus " + d.BusAddress() + ", in " + d.Dir();
      });
}
