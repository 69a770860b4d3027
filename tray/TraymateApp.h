#pragma once
// The tray manager's application object: one copy at a time (a second copy ends
// silently), which runs its hidden main dialog modally until "終了" is chosen.
#include "platform/WinTypes.h"

class CTraymateApp {
 public:
  // Always FALSE: the program ends when the dialog has ended.
  BOOL InitInstance();
};

extern CTraymateApp theApp;
