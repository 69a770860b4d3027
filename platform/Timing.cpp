/*
 * Reads the monotonic and the calendar clock, unless a test has set a source. A source is called
 * with the mutex held, so it must not call back into these functions.
 */
#include "platform/Timing.h"

#include <mutex>
#include <time.h>

namespace {
std::mutex g_mutex;
std::function<DWORD()> g_tick;
std::function<std::time_t()> g_now;
}  // namespace

DWORD GetTickCount() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_tick) return g_tick();
  }
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // 5 s and 250,999,999 ns give 5250: the fraction is cut, not rounded.
  std::uint64_t ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec / 1000000);
  return static_cast<DWORD>(ms);  // wraps like a 32-bit millisecond counter
}

std::time_t GetCurrentTime() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_now) return g_now();
  }
  return std::time(nullptr);
}

void SetTickCountSourceForTesting(std::function<DWORD()> source) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_tick = std::move(source);
}

void SetCurrentTimeSourceForTesting(std::function<std::time_t()> source) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_now = std::move(source);
}
