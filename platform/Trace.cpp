/*
 * Writes trace lines unchanged, adding no newline; the environment is looked up once, at the first
 * call.
 */
#include "platform/Trace.h"

#include <cstdio>
#include <cstdlib>

bool TraceEnabled() {
  static const bool enabled = std::getenv("LUMIVERA_TRACE") != nullptr;
  return enabled;
}

void OutputDebugString(const std::string& line) {
  if (!TraceEnabled()) return;
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}
