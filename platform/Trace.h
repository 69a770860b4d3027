#pragma once
// Debugger trace lines: written to stderr only when LUMIVERA_TRACE is set. Never
// pass a secret.
#include <string>

void OutputDebugString(const std::string& line);
bool TraceEnabled();
