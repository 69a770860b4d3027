/*
 * Returns the test source's number while one is set and std::rand() otherwise; the mutex covers
 * both swapping and calling it.
 */
#include "platform/Random.h"

#include <cstdlib>
#include <mutex>

namespace {
std::mutex g_mutex;
std::function<int()> g_source;
}  // namespace

int Rand() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_source) return g_source();
  }
  return std::rand();
}

void SetRandSourceForTesting(std::function<int()> source) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_source = std::move(source);
}
