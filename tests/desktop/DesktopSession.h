#pragma once
// A private X desktop for tests: Xvfb on a free display, a D-Bus session bus of
// its own (no service activation, so nothing of the machine's session starts
// on it), the openbox window manager (frames, close boxes, placement) and the
// trayer system tray (an X11 notification area), or in its place a
// StatusNotifierItem host on the bus. Each part is waited for until
// it really works: the display accepts clients, the bus prints its address, the
// window manager owns WM_S0, the tray owns _NET_SYSTEM_TRAY_S0, and a status
// notifier watcher reports its host.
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
    bool tray = true;  // trayer, an X11 tray (XEmbed)
    // status-notifier-watcher and gtk-sni-tray-standalone: a StatusNotifierItem
    // host on the bus, which Qt prefers to an X11 tray.
    bool sniHost = false;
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
  // Starts a status notifier watcher and a StatusNotifierItem host; false with
  // the reason when the watcher does not report a registered host.
  bool StartSniHost(std::string* error);

  const std::string& Display() const { return m_display; }
  const std::string& BusAddress() const { return m_bus; }
  const std::string& Dir() const { return m_dir; }
  // The tray host it runs: "xembed" (trayer), "sni" or "" (none).
  const std::string& TrayKind() const { return m_tray; }

 private:
  struct Part {
    std::string name;  // the process name (its /proc comm), also the state key
    int pid = 0;
  };
  DesktopSession() = default;
  std::vector<std::string> ChildEnvironment() const;
  // Starts argv in a session of its own with stdout and stderr on output and, when
  // readyFd is not -1, that descriptor as its descriptor 3; its pid, or -1.
  int Launch(const std::vector<std::string>& argv, int output, int readyFd) const;
  // Launches a part of the desktop, logging into the folder; readyFd receives
  // the reading end of its descriptor 3.
  bool Spawn(const std::string& name, const std::vector<std::string>& argv, int* readyFd, std::string* error);
  // What a short command prints.
  std::string Output(const std::vector<std::string>& argv) const;
  bool WaitForSelection(const Part& part, const char* selection, std::string* error) const;
  // Until the status notifier watcher's answer to IsStatusNotifierHostRegistered
  // holds `answer`; else the part's log under `missing`.
  bool WaitForWatcher(const Part& part, const char* answer, const char* missing, std::string* error) const;
  std::string LogOf(const std::string& name) const;

  std::string m_dir;
  std::string m_display;
  std::string m_bus;
  std::string m_tray;         // "xembed", "sni" or empty: the kind of tray host
  std::vector<Part> m_parts;  // in the order started; stopped in reverse
  bool m_owned = false;
};

// Whether a client of the X display owns the selection (WM_S0 a window manager,
// _NET_SYSTEM_TRAY_S0 a tray); false too when the display cannot be reached.
bool SelectionOwned(const std::string& display, const char* selection);

}  // namespace lumitest
