#pragma once
// Finding top-level windows by class and caption, in this process and in other
// processes of the same user. Every dialog with a caption is findable: it listens
// on a socket in the runtime folder while it lives (the finder follows the window
// layer's notifications). A handle of another process's window takes PostMessage
// and SendMessage (message numbers and integer parameters only; a send waits at
// most a few seconds for the answer).
#include <string>

#include "platform/WinTypes.h"

// className kDialogClassName ("#32770") or nullptr for any; caption CP932, compared exactly.
HWND FindWindow(const char* className, const std::string& caption);
