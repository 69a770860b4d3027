#pragma once
// Another process that takes a named semaphore and holds it until it is killed
// (or the holder object goes): locks across processes, and what the kernel does
// when a holder dies.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/NamedSemaphore.h"

namespace lumitest {

class SemaphoreHolder {
 public:
  explicit SemaphoreHolder(const std::string& name) {
    int fds[2];
    if (pipe(fds) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      close(fds[0]);
      CNamedSemaphore lock(name);
      char ok = lock.TryAcquire() ? 'y' : 'n';
      (void)!write(fds[1], &ok, 1);
      for (;;) pause();
    }
    close(fds[1]);
    char ok = 0;
    (void)!read(fds[0], &ok, 1);
    close(fds[0]);
    m_holds = ok == 'y';
  }
  ~SemaphoreHolder() { Kill(); }
  SemaphoreHolder(const SemaphoreHolder&) = delete;
  SemaphoreHolder& operator=(const SemaphoreHolder&) = delete;

  bool Holds() const { return m_holds; }
  void Kill() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    m_holds = false;
  }

 private:
  pid_t m_pid = -1;
  bool m_holds = false;
};

}  // namespace lumitest
