#pragma once
// Clocks of the system, injectable so that behaviour is tested without sleeping.
#include <ctime>
#include <functional>

#include "platform/WinTypes.h"

// Milliseconds since an arbitrary start, 32 bits: differences must be taken as
// unsigned 32-bit values (the counter wraps).
DWORD GetTickCount();
// Calendar time in seconds.
std::time_t GetCurrentTime();

// Test hooks: replace a clock (nullptr restores the real one).
void SetTickCountSourceForTesting(std::function<DWORD()> source);
void SetCurrentTimeSourceForTesting(std::function<std::time_t()> source);
