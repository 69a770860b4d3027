/*
 * Chooses a month's picture name and loads pictures on worker threads. Start gives each request a
 * rising number and a thread; the thread waits for the semaphore, loads, and puts its result in
 * the mailbox, which TakeResults empties. The mailbox and the done flags are shared pointers, so
 * owner and thread each keep them alive. The mailbox mutex guards its closed flag and its results;
 * the list of threads has no lock and belongs to the owner's thread.
 */
#include "view3d/BackgroundLoader.h"

#include <chrono>
#include <cstdio>

#include "core/ProfileNames.h"
#include "platform/NamedSemaphore.h"
#include "platform/Random.h"

std::string BackgroundNameForMonth(int month) {
  std::string name;
  if (month >= 1 && month <= 12) {
    // Two months share a setting: March gives (3 - 1) / 2 + 1 = 2, and so does April.
    name = TheProfileNames().GetImageFile((month - 1) / 2 + 1);
  } else if (month == 0) {
    name = Rand() % 100 < 50 ? "image01" : "image00";
  }
  // A setting of 0 means no pictures and overrides the name chosen above.
  if (TheProfileNames().GetNoImage() == 0) name.clear();
  return name;
}

CBackgroundLoader::~CBackgroundLoader() {
  {
    // Closing must come before the joins, since a loader waiting for the semaphore stops only when
    // it sees the flag. The lock must be gone by then too, because the loaders take the same
    // mutex.
    std::lock_guard<std::mutex> lock(m_mailbox->mutex);
    m_mailbox->closed = true;
    m_mailbox->results.clear();
  }
  for (Loader& loader : m_loaders)
    if (loader.thread.joinable()) loader.thread.join();
}

void CBackgroundLoader::Start(const std::string& name) {
  JoinFinished();
  auto param = std::make_unique<BkImageLoadParam>();
  param->mailbox = m_mailbox;
  param->name = name;
  param->request = ++m_requests;
  auto done = std::make_shared<std::atomic<bool>>(false);
  m_loaders.push_back(Loader{std::thread(&CBackgroundLoader::BkImageThread, std::move(param), done), done});
}

std::vector<std::unique_ptr<CDirect3DRMTexture>> CBackgroundLoader::TakeResults() {
  std::vector<std::unique_ptr<CDirect3DRMTexture>> taken;
  std::lock_guard<std::mutex> lock(m_mailbox->mutex);
  while (!m_mailbox->results.empty()) {
    Result result = std::move(m_mailbox->results.front());
    m_mailbox->results.pop_front();
    // If request 2 was taken first, m_lastDelivered is 2 and a late request 1 is skipped.
    if (result.request < m_lastDelivered) continue;  // overtaken by a later request: freed
    m_lastDelivered = result.request;
    taken.push_back(std::move(result.picture));
  }
  return taken;
}

void CBackgroundLoader::WaitForLoaders() {
  for (Loader& loader : m_loaders)
    if (loader.thread.joinable()) loader.thread.join();
  m_loaders.clear();
}

void CBackgroundLoader::JoinFinished() {
  for (auto it = m_loaders.begin(); it != m_loaders.end();) {
    // The flag is set in the thread's last statement, so this join hardly waits.
    if (*it->done) {
      it->thread.join();
      it = m_loaders.erase(it);
    } else {
      ++it;
    }
  }
}

namespace {

bool IsClosed(CBackgroundLoader::Mailbox& mailbox) {
  std::lock_guard<std::mutex> lock(mailbox.mutex);
  return mailbox.closed;
}

}  // namespace

void CBackgroundLoader::BkImageThread(std::unique_ptr<BkImageLoadParam> param,
                                      std::shared_ptr<std::atomic<bool>> done) {
  // One loader at a time, in this and every other process of the program. The
  // wait gives up once the owner has gone, so that closing never hangs on a
  // loader of another process.
  CNamedSemaphore semaphore(kSemaphoreName);
  bool held = false;
  while (!(held = semaphore.TryAcquire()) && !IsClosed(*param->mailbox))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (held) {
    std::unique_ptr<CDirect3DRMTexture> picture;
    if (!param->name.empty()) {
      picture = std::make_unique<CDirect3DRMTexture>();
      if (!picture->LoadFromResource(param->name) && !picture->LoadFromFile(param->name)) picture.reset();
    }
    {
      std::lock_guard<std::mutex> lock(param->mailbox->mutex);
      // An empty picture is delivered as well, so that an empty name or a failed load takes the
      // old background down.
      if (!param->mailbox->closed) param->mailbox->results.push_back(Result{param->request, std::move(picture)});
    }
    picture.reset();  // undelivered: freed here
    semaphore.Release();
  }
  param.reset();
  *done = true;
}
