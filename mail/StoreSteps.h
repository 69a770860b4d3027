#pragma once
// The points between the steps of storing a check, where a crash may stop it. Tests
// stop a child process at each of them to show that the store survives.
#include <functional>

namespace store_steps {

void Reached(const char* step);
void SetHookForTesting(std::function<void(const char* step)> hook);  // nullptr removes it

}  // namespace store_steps
