#pragma once
// Timers without a window: a callback on the calling thread (which must run an
// event loop), every elapseMs until killed. Ids are never reused within a process.
#include <functional>

#include "platform/WinTypes.h"

UINT_PTR SetThreadTimer(UINT elapseMs, std::function<void(UINT_PTR id)> callback);
BOOL KillThreadTimer(UINT_PTR id);
