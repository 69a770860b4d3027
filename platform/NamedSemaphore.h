#pragma once
// Named semaphores of count 1 across threads and processes: an exclusive flock on a
// lock file per name in the runtime folder, with a new descriptor per acquisition,
// so the lock excludes other threads of the same process too, can be released from
// any thread, and is freed by the kernel when the holding process dies.
#include <string>

class CNamedSemaphore {
 public:
  explicit CNamedSemaphore(std::string name);  // CP932 name
  ~CNamedSemaphore();                          // releases a held lock
  CNamedSemaphore(const CNamedSemaphore&) = delete;
  CNamedSemaphore& operator=(const CNamedSemaphore&) = delete;

  bool TryAcquire();  // without waiting
  bool Acquire();     // waits; false only when the lock file cannot be opened
  void Release();     // from any thread; nothing when not held
  bool IsHeld() const { return m_fd >= 0; }

  // A held lock moves between objects (a request hands its lock to its worker).
  int DetachLock();
  void AttachLock(int fd);

  const std::string& Name() const { return m_name; }
  static std::string LockFilePath(const std::string& name);

 private:
  std::string m_name;
  int m_fd = -1;
};
