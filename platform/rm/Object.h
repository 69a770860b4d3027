#pragma once
// The base of every engine object: a reference count, a name, application data
// and a class name. An object is deleted when its last reference is released;
// a parent frame, for instance, holds references of its own to its children,
// visuals and lights.
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/rm/RmTypes.h"

namespace rm {

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  unsigned long AddRef() { return ++m_refs; }
  unsigned long Release();

  HRESULT SetName(const std::string& name);
  std::string GetName() const { return m_name; }
  HRESULT SetAppData(std::uintptr_t data);
  std::uintptr_t GetAppData() const { return m_appData; }
  // The engine's own name for the kind of object ("Frame", "Builder", ...).
  virtual const char* GetClassName() const = 0;

  // Unique for the life of the process; never reused.
  std::uint64_t Id() const { return m_id; }

 protected:
  Object();
  virtual ~Object();

 private:
  std::atomic<unsigned long> m_refs{1};
  std::uint64_t m_id;
  std::string m_name;
  std::uintptr_t m_appData = 0;
};

// An owning reference. Adopt() takes over a reference someone handed out,
// the constructor from a raw pointer adds one of its own.
template <class T>
class Ptr {
 public:
  Ptr() = default;
  Ptr(std::nullptr_t) {}
  explicit Ptr(T* p) : m_p(p) {
    if (m_p) m_p->AddRef();
  }
  static Ptr Adopt(T* p) {
    Ptr r;
    r.m_p = p;
    return r;
  }
  Ptr(const Ptr& o) : Ptr(o.m_p) {}
  Ptr(Ptr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
  template <class U>
  Ptr(const Ptr<U>& o) : Ptr(static_cast<T*>(o.Get())) {}
  ~Ptr() { Reset(); }
  Ptr& operator=(Ptr o) {
    std::swap(m_p, o.m_p);
    return *this;
  }
  void Reset() {
    if (m_p) std::exchange(m_p, nullptr)->Release();
  }
  // Hands the reference to the caller.
  T* Detach() { return std::exchange(m_p, nullptr); }
  T* Get() const { return m_p; }
  T* operator->() const { return m_p; }
  T& operator*() const { return *m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  bool operator==(const Ptr& o) const { return m_p == o.m_p; }
  bool operator==(const T* p) const { return m_p == p; }

 private:
  T* m_p = nullptr;
};

// A new object of type T with its first reference.
template <class T, class... Args>
Ptr<T> MakeObject(Args&&... args) {
  return Ptr<T>::Adopt(new T(std::forward<Args>(args)...));
}

// Hands a new reference to an out parameter of the COM-like creators.
template <class T>
HRESULT HandOut(Ptr<T> object, T** out) {
  if (!out) return kInvalidParams;
  *out = object.Detach();
  return kOk;
}

}  // namespace rm
