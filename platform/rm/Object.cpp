/*
 * Gives each object an id from a shared atomic counter and reports that id when the object dies.
 */
#include "platform/rm/Object.h"

#include "platform/rm/Lifetime.h"

namespace rm {
namespace {
std::atomic<std::uint64_t> g_nextId{1};
}  // namespace

Object::Object() : m_id(g_nextId++) {}

Object::~Object() { lifetime::ReportDestroyed(m_id); }

unsigned long Object::Release() {
  unsigned long left = --m_refs;
  // Tests the decrement's own result: a second read of m_refs could let two threads see zero.
  if (left == 0) delete this;
  return left;
}

HRESULT Object::SetName(const std::string& name) {
  m_name = name;
  return kOk;
}

HRESULT Object::SetAppData(std::uintptr_t data) {
  m_appData = data;
  return kOk;
}

}  // namespace rm
