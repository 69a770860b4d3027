#pragma once
// The worker threads of the database object. Each request runs on a thread of its
// own; the threads are joined when they are done (at the next start) and when the
// object goes, so no worker outlives the database object that started it.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CNamedSemaphore;

class CDbWorkers {
 public:
  CDbWorkers() = default;
  ~CDbWorkers() { StopAndJoin(); }
  CDbWorkers(const CDbWorkers&) = delete;
  CDbWorkers& operator=(const CDbWorkers&) = delete;

  // Runs body on a new thread; false when the system refuses the thread.
  bool Start(std::function<void()> body);
  // Makes waiting workers give up, then joins every worker.
  void StopAndJoin();
  bool IsStopping() const { return m_stopping.load(); }

  // Waits for the lock without a time-out, as long as the workers are not being
  // stopped; false when stopped or when the lock cannot be taken at all.
  bool WaitForLock(CNamedSemaphore& lock) const;

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  void JoinFinished();  // with m_mutex held

  std::mutex m_mutex;
  std::vector<Worker> m_workers;
  std::atomic<bool> m_stopping{false};
};
