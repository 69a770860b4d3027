#include "platform/rm/Lifetime.h"

#include <algorithm>
#include <mutex>

namespace rm::lifetime {
namespace {
std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
std::vector<Listener*>& Listeners() {
  static std::vector<Listener*> l;
  return l;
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
