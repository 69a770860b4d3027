#pragma once
// Trace lines of the mail check (CP932 text). They go to standard error only when
// LUMIVERA_TRACE is set; tests may catch them instead.
#include <functional>
#include <string>
#include <string_view>

void MailTrace(std::string_view text);
void SetMailTraceSinkForTesting(std::function<void(const std::string&)> sink);  // nullptr removes it
