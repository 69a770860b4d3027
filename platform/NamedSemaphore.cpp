/*
 * Implements the semaphore as an flock on a file named by the hash of its name. Both acquire
 * methods open a fresh descriptor and keep it in m_fd only once locked, so m_fd >= 0 means held.
 */
#include "platform/NamedSemaphore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/Hash.h"
#include "platform/RuntimeDir.h"

namespace {
int OpenLockFile(const std::string& name) {
  std::string path = CNamedSemaphore::LockFilePath(name);
  if (path.empty()) return -1;
  // O_CLOEXEC keeps the lock from passing to programs this process starts; O_NOFOLLOW refuses a
  // symbolic link in the file's place.
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}
}  // namespace

CNamedSemaphore::CNamedSemaphore(std::string name) : m_name(std::move(name)) {}

CNamedSemaphore::~CNamedSemaphore() { Release(); }

std::string CNamedSemaphore::LockFilePath(const std::string& name) {
  std::string dir = RuntimeDir();
  if (dir.empty()) return {};
  // Names hold blanks, colons and "$#": the file is named by the name's hash.
  char buf[40];
  std::snprintf(buf, sizeof buf, "/sem-%016llx.lock", static_cast<unsigned long long>(Fnv1a64(name)));
  return dir + buf;
}

bool CNamedSemaphore::TryAcquire() {
  if (m_fd >= 0) return false;  // count 1: a holder cannot take it again
  int fd = OpenLockFile(m_name);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  m_fd = fd;
  return true;
}

bool CNamedSemaphore::Acquire() {
  if (m_fd >= 0) return false;
  int fd = OpenLockFile(m_name);
  if (fd < 0) return false;
  int r;
  // A signal can interrupt the wait, which then starts again.
  while ((r = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (r != 0) {
    ::close(fd);
    return false;
  }
  m_fd = fd;
  return true;
}

// The lock file stays on disk: if it were removed, a waiter on the old file and a newcomer on a
// new one could both hold the lock.
void CNamedSemaphore::Release() {
  if (m_fd < 0) return;
  ::close(m_fd);  // closing the descriptor drops the flock
  m_fd = -1;
}

// The caller now owns the descriptor and must attach or close it; -1 when nothing was held.
int CNamedSemaphore::DetachLock() {
  int fd = m_fd;
  m_fd = -1;
  return fd;
}

void CNamedSemaphore::AttachLock(int fd) {
  Release();
  m_fd = fd;
}
