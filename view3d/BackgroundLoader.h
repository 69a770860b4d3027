#pragma once
// The background pictures of the calendar: which picture a month shows, and the
// loader threads that read them off the user-interface thread, one at a time
// across every process of the program (a named semaphore). The results wait in
// a mailbox until the user-interface thread takes them, in the order the loaders
// delivered them; a result that arrives after that of a later request is
// dropped, so the picture last asked for is the one that stays. Once the owner
// is gone a loader delivers nothing and frees its picture.
#include <atomic>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "view3d/Direct3DRMTexture.h"

// The picture of a month: 1..12 the setting of its pair (Image1 for January and
// February .. Image6 for November and December), 0 (the ending) "image01" or
// "image00" by the runtime's rand; empty when pictures are switched off.
std::string BackgroundNameForMonth(int month);

class CBackgroundLoader {
 public:
  static constexpr const char* kSemaphoreName = "Lumivera_Bkimage_Semaphore";

  CBackgroundLoader() = default;
  // Closes the mailbox (results still on their way are freed by their loaders)
  // and waits for the loaders, which give up waiting for the semaphore.
  ~CBackgroundLoader();
  CBackgroundLoader(const CBackgroundLoader&) = delete;
  CBackgroundLoader& operator=(const CBackgroundLoader&) = delete;

  // A loader thread for that picture: a bitmap resource of the program of that
  // name, else a bitmap file; no picture (nullptr) when neither loads or the
  // name is empty.
  void Start(const std::string& name);
  // What the loaders delivered since the last call, in delivery order, without
  // the results of requests older than one already delivered.
  std::vector<std::unique_ptr<CDirect3DRMTexture>> TakeResults();
  // Waits until every loader started so far has finished.
  void WaitForLoaders();

  // The loader's parameters: where to deliver and what to load. The thread owns it.
  struct Result {
    unsigned long request = 0;  // 1 for the first Start, and so on
    std::unique_ptr<CDirect3DRMTexture> picture;
  };
  struct Mailbox {
    std::mutex mutex;
    bool closed = false;
    std::deque<Result> results;
  };
  struct BkImageLoadParam {
    std::shared_ptr<Mailbox> mailbox;
    std::string name;
    unsigned long request = 0;
  };

 private:
  struct Loader {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  static void BkImageThread(std::unique_ptr<BkImageLoadParam> param, std::shared_ptr<std::atomic<bool>> done);
  void JoinFinished();

  std::shared_ptr<Mailbox> m_mailbox = std::make_shared<Mailbox>();
  std::list<Loader> m_loaders;
  unsigned long m_requests = 0;       // started
  unsigned long m_lastDelivered = 0;  // the newest request whose result was taken
};
