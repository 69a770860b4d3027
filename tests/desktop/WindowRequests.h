#pragma once
// What a window manager does to a program's windows, asked for as a user would:
// waiting until a window is shown and framed, closing it by its close box, moving
// it; and running cases of the running test program again elsewhere (offscreen, or
// on an X desktop of another shape), so that one case shows one behaviour with a
// window manager and without one.
#include <QWidget>

#include <string>

namespace lumitest {

class DesktopSession;

// True on an X display whose window manager frames the windows.
bool FramesExpected();

// Waits until the window system has shown the top-level window and, under a window
// manager, has put its frame around it and told it where it lies (framed: the
// window has a frame). False when that does not happen within seconds.
bool WaitUntilPlaced(QWidget& window, bool framed);

// Asks the window to close as its close box (or Alt+F4) does: under a window manager
// a _NET_CLOSE_WINDOW request to the root window, which the window manager turns into
// the window's close request; elsewhere the close event that request becomes. False
// when the request could not be sent.
bool CloseLikeTheCloseBox(QWidget& window);

// Moves the window as a user does through the window manager (_NET_MOVERESIZE_WINDOW)
// and waits until it has moved; false without a window manager or when it did not.
bool MoveByTheWindowManager(QWidget& window, int x, int y);

// Runs the cases of this test program that match the filter in a new process,
// offscreen (desktop nullptr) or on the given desktop, and returns its exit code
// (-1 when it did not end, crashed or ran no case); its output goes to *output.
int RunCasesElsewhere(const std::string& filter, const DesktopSession* desktop, std::string* output);
// The same without a window manager: offscreen, or (onX11) on an X display of its
// own that has none; a desktop that does not start counts as a failure (-1).
int RunCasesWithoutWindowManager(const std::string& filter, bool onX11, std::string* output);
// True in a process that RunCasesElsewhere started.
bool RunningElsewhere();

}  // namespace lumitest
