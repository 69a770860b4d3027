/*
 * Hands trace text to the test sink if set, else to standard error in UTF-8.
 */
#include "mail/MailTrace.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Cp932.h"

namespace {
std::function<void(const std::string&)> g_sink;
}

void MailTrace(std::string_view text) {
  if (g_sink) {
    g_sink(std::string(text));
    return;
  }
  // Read once, at the first call without a sink; later changes go unnoticed.
  static const bool enabled = std::getenv("LUMIVERA_TRACE") != nullptr;
  if (!enabled) return;
  const std::string utf8 = cp932::ToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}

void SetMailTraceSinkForTesting(std::function<void(const std::string&)> sink) { g_sink = std::move(sink); }
