#include "caldb/DbWorkers.h"

#include <chrono>
#include <system_error>

#include "platform/NamedSemaphore.h"
#include "platform/Trace.h"

bool CDbWorkers::Start(std::function<void()> body) {
  std::lock_guard<std::mutex> guard(m_mutex);
  if (m_stopping) return false;
  JoinFinished();
  m_workers.reserve(m_workers.size() + 1);  // the push below must not throw
  auto done = std::make_shared<std::atomic<bool>>(false);
  try {
    std::thread t([body = std::move(body), done] {
      body();
      done->store(true);
    });
    m_workers.push_back(Worker{std::move(t), std::move(done)});
  } catch (const std::system_error& e) {
    OutputDebugString(std::string("database worker not started: ") + e.what() + "\n");
    return false;
  }
  return true;
}

void CDbWorkers::JoinFinished() {
  for (auto it = m_workers.begin(); it != m_workers.end();) {
    if (it->done->load()) {
      it->thread.join();
      it = m_workers.erase(it);
    } else {
      ++it;
    }
  }
}

void CDbWorkers::StopAndJoin() {
  m_stopping = true;
  std::vector<Worker> workers;
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    workers.swap(m_workers);
  }
  for (Worker& w : workers) w.thread.join();
}

bool CDbWorkers::WaitForLock(CNamedSemaphore& lock) const {
  // The lock is a file lock that other processes may hold: poll it, so that a
  // wait can end when the database object goes. Short pauses first: a worker
  // that has just answered releases it a moment later.
  auto pause = std::chrono::microseconds(50);
  while (!lock.TryAcquire()) {
    if (m_stopping || CNamedSemaphore::LockFilePath(lock.Name()).empty()) return false;
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(8)) pause *= 2;
  }
  return true;
}
