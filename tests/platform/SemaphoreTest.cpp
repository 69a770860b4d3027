/*
 * Tests a lock with a count of one that is shared by name between objects, threads and processes.
 * The tests reuse kName, so a lock still held when its object goes out of scope must be freed
 * there, or the next test's first acquire fails.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/NamedSemaphore.h"
#include "tests/support/SemaphoreHolder.h"

namespace {

const char kName[] = "WUwdbwiew3378::Test $$$### name";

TEST(NamedSemaphore, ExcludesAcrossThreadsAndIsReleasedFromAnyThread) {
  CNamedSemaphore a(kName), b(kName);
  ASSERT_TRUE(a.TryAcquire());
  EXPECT_FALSE(a.TryAcquire());  // count 1
  EXPECT_FALSE(b.TryAcquire());
  std::thread([&] { a.Release(); }).join();
  EXPECT_TRUE(b.TryAcquire());
  // b still holds kName here, so this shows that different names do not block each other.
  CNamedSemaphore other("another name");
  EXPECT_TRUE(other.TryAcquire());
}

TEST(NamedSemaphore, AHeldLockMovesBetweenObjects) {
  CNamedSemaphore a(kName), b(kName), c(kName);
  ASSERT_TRUE(a.TryAcquire());
  // The hold passes from a to b without being freed in between, so c is refused until b releases
  // it.
  b.AttachLock(a.DetachLock());
  EXPECT_FALSE(a.IsHeld());
  EXPECT_FALSE(c.TryAcquire());
  b.Release();
  EXPECT_TRUE(c.TryAcquire());
}

TEST(NamedSemaphore, AKilledHolderFreesItAtOnce) {
  lumitest::SemaphoreHolder holder(kName);
  ASSERT_TRUE(holder.Holds());
  CNamedSemaphore s(kName);
  EXPECT_FALSE(s.TryAcquire());
  holder.Kill();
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
