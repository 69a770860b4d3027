#include "platform/rm/Lifetime.h"

#include <algorithm>
#include <mutex>

namespace rm::lifetime {
namespace {
// Never destroyed: objects held by static owners die during the program's
// exit, after ordinary statics may be gone.
std::mutex& Mutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::vector<Listener*>& Listeners() {
  static auto* l = new std::vector<Listener*>;
  return *l;
}
}  // namespace

void AddListener(Listener* listener) {
  std::lock_guard<std::mutex> lock(Mutex());
  Listeners().push_back(listener);
}

void RemoveListener(Listener* listener) {
  std::lock_guard<std::mutex> lock(Mutex());
  auto& l = Listeners();
  l.erase(std::remove(l.begin(), l.end(), listener), l.end());
}

void ReportDestroyed(std::uint64_t id) {
  std::lock_guard<std::mutex> lock(Mutex());
  for (Listener* l : Listeners()) l->ObjectDestroyed(id);
}

}  // namespace rm::lifetime
