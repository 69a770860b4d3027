#pragma once
// Finding top-level windows by class and caption, in this process and in other
// processes of the same user (through the sockets that findable windows publish in
// the runtime folder). A handle of another process's window takes PostMessage and
// SendMessage (message numbers and integer parameters only; a send waits at most a
// few seconds for the answer).
#include <string>

#include "platform/WinTypes.h"

// className "#32770" (dialogs) or nullptr for any; caption CP932, compared exactly.
HWND FindWindow(const char* className, const std::string& caption);

class CWnd;
namespace window_publish {
// Called by CWnd when a top-level window gets or changes its caption, and when it
// is destroyed.
void Publish(CWnd* wnd);
void Unpublish(CWnd* wnd);
}  // namespace window_publish
