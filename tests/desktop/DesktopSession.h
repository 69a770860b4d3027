#pragma once
// A private X desktop for tests: Xvfb on a free display, a D-Bus session bus of
// its own (no service activation, so nothing of the machine's session starts
// on it), the openbox window manager (frames, close boxes, placement) and the
// trayer system tray (an X11 notification area). Each part is waited for until
// it really works: the display accepts clients, the bus prints its address, the
// window manager owns WM_S0 and the tray owns _NET_SYSTEM_TRAY_S0.
//
// A test run starts one (tests/desktop/DesktopFixture.cpp) and its test
// processes use it at once through the state file; a test that needs a desktop
// of another shape (a tray that comes late) starts its own.
#include <memory>
#include <string>
#include <vector>

#include "tests/support/DesktopState.h"

namespace lumitest {

class DesktopSession {
 public:
  struct Options {
    bool windowManager = true;
    bool tray = true;
  };
  // nullptr with the reason (and the failing part's log) in *error.
  static std::unique_ptr<DesktopSession> Start(const Options& options, std::string* error);
  // The desktop that a state file describes (written by WriteState).
  static std::unique_ptr<DesktopSession> Attach(const std::string& stateFile, std::string* error);
  ~DesktopSession();

  bool WriteState(const std::string& stateFile) const;
  // Ends every part that is still the process it started, and removes its folder.
  void Stop();
  // Leaves the desktop running when this object goes (for a later Attach).
  void KeepRunning() { m_owned = false; }

  // Starts a tray on this desktop (for a test whose tray comes after the program);
  // false with the reason when it does not take the tray selection.
  bool StartTray(std::string* error);

  const std::string& Display() const { return m_display; }
  const std::string& BusAddress() const { return m_bus; }
  const std::string& Dir() const { return m_dir; }

 private:
  struct Part {
    std::string name;  // the process name (its /proc comm), also the state key
    int pid = 0;
  };
  DesktopSession() = default;
  bool Spawn(const std::string& name, const std::vector<std::string>& argv, int* readyFd, std::string* error);
  bool WaitForSelection(const Part& part, const char* selection, std::string* error) const;
  std::string LogOf(const std::string& name) const;

  std::string m_dir;
  std::string m_display;
  std::string m_bus;
  std::vector<Part> m_parts;  // in the order started; stopped in reverse
  bool m_owned = false;
};

}  // namespace lumitest
