#pragma once
// An X display of a test's own (Xvfb on a free display), with or without the openbox
// window manager, and a way to run cases of the running test program there: window
// tests that must see what a window manager changes (frames, close boxes) start one
// until the test run's shared desktop serves them.
#include <QProcess>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

namespace lumitest {

class OwnDesktop {
 public:
  // nullptr, with the reason in *error, when Xvfb (or openbox) is missing or fails.
  static std::unique_ptr<OwnDesktop> Start(bool windowManager, std::string* error);
  ~OwnDesktop();
  OwnDesktop(const OwnDesktop&) = delete;
  OwnDesktop& operator=(const OwnDesktop&) = delete;

  const QString& Display() const { return m_display; }
  bool HasWindowManager() const { return m_wm != nullptr; }

  // Runs the cases of this test program that match the filter in a new process on
  // this display (platform xcb). Returns its exit code; its output goes to *output.
  int RunCases(const std::string& filter, std::string* output) const;

 private:
  OwnDesktop() = default;
  std::unique_ptr<QProcess> m_server;
  std::unique_ptr<QProcess> m_wm;
  QString m_display;
};

// True in a process that RunCases started: the cases run on its desktop.
bool OnOwnDesktop();
// True where the cases run under a window manager that frames its windows.
bool FramesExpected();

// Waits until the window system has shown the top-level window and, under a window
// manager that frames it, has put the frame around it and told it where it lies.
// False when that does not happen within seconds.
bool WaitUntilPlaced(QWidget& window, bool framed);
// Moves the window as a user does with the window manager (a _NET_MOVERESIZE_WINDOW
// request to the root window) and waits until the window has been moved. Only
// under a window manager; false when the window did not move.
bool MoveByTheWindowManager(QWidget& window, int x, int y);
// Asks the window to close as a window manager's close box (or Alt+F4) does: under a
// window manager a _NET_CLOSE_WINDOW request to the root window, which the window
// manager turns into the window's close request; elsewhere the close event it
// becomes. False when the request could not be sent.
bool CloseLikeTheCloseBox(QWidget& window);

}  // namespace lumitest
