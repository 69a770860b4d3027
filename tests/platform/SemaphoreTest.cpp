#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/NamedSemaphore.h"

namespace {

const char kName[] = "WUwdbwiew3378::Test $$$### name";

// A child process that takes the semaphore, says so through a pipe and holds it.
pid_t SpawnHolder(const std::string& name) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    CNamedSemaphore s(name);
    char ok = s.TryAcquire() ? 'y' : 'n';
    (void)!write(fds[1], &ok, 1);
    for (;;) pause();
  }
  close(fds[1]);
  char ok = 0;
  (void)!read(fds[0], &ok, 1);
  close(fds[0]);
  if (ok != 'y') {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

TEST(NamedSemaphore, ExcludesAcrossThreadsAndIsReleasedFromAnyThread) {
  CNamedSemaphore a(kName), b(kName);
  ASSERT_TRUE(a.TryAcquire());
  EXPECT_FALSE(a.TryAcquire());  // count 1
  EXPECT_FALSE(b.TryAcquire());
  std::thread([&] { a.Release(); }).join();
  EXPECT_TRUE(b.TryAcquire());
  CNamedSemaphore other("another name");
  EXPECT_TRUE(other.TryAcquire());
}

TEST(NamedSemaphore, AHeldLockMovesBetweenObjects) {
  CNamedSemaphore a(kName), b(kName), c(kName);
  ASSERT_TRUE(a.TryAcquire());
  b.AttachLock(a.DetachLock());
  EXPECT_FALSE(a.IsHeld());
  EXPECT_FALSE(c.TryAcquire());
  b.Release();
  EXPECT_TRUE(c.TryAcquire());
}

TEST(NamedSemaphore, AKilledHolderFreesItAtOnce) {
  pid_t holder = SpawnHolder(kName);
  ASSERT_GT(holder, 0);
  CNamedSemaphore s(kName);
  EXPECT_FALSE(s.TryAcquire());
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_TRUE(s.TryAcquire());
}

TEST(NamedSemaphore, AcquireWaitsForTheHolder) {
  CNamedSemaphore a(kName);
  ASSERT_TRUE(a.TryAcquire());
  std::thread t([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    a.Release();
  });
  CNamedSemaphore b(kName);
  EXPECT_TRUE(b.Acquire());
  t.join();
}

}  // namespace
