#pragma once
// The C runtime's pseudo-random generator (seeded once at start-up with the
// time), behind a source that tests can replace.
#include <functional>

// rand(): 0 .. RAND_MAX.
int Rand();

// Test hook: replaces the generator (nullptr restores the runtime's).
void SetRandSourceForTesting(std::function<int()> source);
