/*
 * Runs each timer as a QTimer on the thread that sets it, and hands the callback its id so that it
 * can kill its own timer.
 */
#include "platform/ThreadTimer.h"

#include <QThread>
#include <QTimer>

#include <atomic>
#include <map>
#include <mutex>

namespace {
std::atomic<UINT_PTR> g_nextId{0x7F000000};
// One map per thread: KillThreadTimer returns FALSE for a timer that another thread set.
thread_local std::map<UINT_PTR, QTimer*> t_timers;
}  // namespace

UINT_PTR SetThreadTimer(UINT elapseMs, std::function<void(UINT_PTR)> callback) {
  UINT_PTR id = ++g_nextId;
  auto* timer = new QTimer();
  timer->setInterval(static_cast<int>(elapseMs));
  QObject::connect(timer, &QTimer::timeout, [id, cb = std::move(callback)] { cb(id); });
  t_timers[id] = timer;
  timer->start();
  return id;
}

BOOL KillThreadTimer(UINT_PTR id) {
  auto it = t_timers.find(id);
  if (it == t_timers.end()) return FALSE;
  it->second->stop();
  it->second->deleteLater();  // may be killed from inside its own callback
  t_timers.erase(it);
  return TRUE;
}
