#pragma once
// Tells the holders of per-object caches (the GL contexts) which objects are
// gone, so that buffers and textures made for them are freed on the thread that
// owns them. Objects may die on any thread.
#include <cstdint>
#include <vector>

namespace rm::lifetime {

class Listener {
 public:
  virtual ~Listener() = default;
  // Called on the thread where the object died; must only queue.
  virtual void ObjectDestroyed(std::uint64_t id) = 0;
};

void AddListener(Listener* listener);
void RemoveListener(Listener* listener);
void ReportDestroyed(std::uint64_t id);

}  // namespace rm::lifetime
