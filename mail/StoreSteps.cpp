/*
 * Hands each step's name to one process-wide hook, created empty on first use, so steps pass
 * silently until one is set.
 */
#include "mail/StoreSteps.h"

#include <utility>

namespace store_steps {
namespace {
std::function<void(const char*)>& Hook() {
  static std::function<void(const char*)> hook;
  return hook;
}
}  // namespace

void Reached(const char* step) {
  if (Hook()) Hook()(step);
}

void SetHookForTesting(std::function<void(const char* step)> hook) { Hook() = std::move(hook); }

}  // namespace store_steps
