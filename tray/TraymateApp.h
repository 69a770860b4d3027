#pragma once
// The tray manager's application object: one copy at a time (a second copy ends
// silently), which runs its hidden main dialog modally until "終了" is chosen.
#include "platform/WinTypes.h"

class CTraymateApp {
 public:
  // Always FALSE: the program ends when the dialog has ended.
  BOOL InitInstance();
  // The process's exit status: 1 when the start was refused, else 0.
  int ExitCode() const { return m_exitCode; }

 private:
  int m_exitCode = 0;
};

extern CTraymateApp theApp;
