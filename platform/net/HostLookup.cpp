/*
 * Resolves host names on detached threads and keeps each request in a process-wide registry until
 * its result is taken, it is cancelled, or its answer cannot be posted. AsyncGetHostByName
 * registers the request and starts the worker, which stores the addresses and posts the message
 * that leads the window to TakeHostLookupResult. One mutex guards the registry; the slow lookup
 * itself runs without it.
 */
#include "platform/net/HostLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/Wnd.h"

namespace net {
namespace {

struct Request {
  bool running = true;
  std::vector<std::uint32_t> addresses;
};

// Workers are detached and may finish while the process exits: what they touch
// is never destroyed.
struct Registry {
  std::mutex mutex;
  std::map<LookupHandle, Request> requests;
  LookupHandle next = 0;
  HostResolver resolver;
};
Registry& R() {
  static Registry* r = new Registry;
  return *r;
}

int SystemResolve(const std::string& name, std::vector<std::uint32_t>* out) {
  addrinfo hints{};
  // IPv4 only, which the cast to sockaddr_in below relies on; naming one socket type avoids the
  // same address once per type.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const int rc = ::getaddrinfo(name.c_str(), nullptr, &hints, &list);
  if (rc != 0) {
    switch (rc) {
      case EAI_AGAIN:
        return WSATRY_AGAIN;
      case EAI_FAIL:
        return WSANO_RECOVERY;
#ifdef EAI_NODATA
      case EAI_NODATA:
        return WSANO_DATA;
#endif
      default:
        return WSAHOST_NOT_FOUND;
    }
  }
  for (addrinfo* a = list; a; a = a->ai_next)
    out->push_back(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
  ::freeaddrinfo(list);
  return out->empty() ? WSANO_DATA : 0;
}

}  // namespace

LookupHandle AsyncGetHostByName(HWND hwnd, UINT msg, const std::string& name) {
  LookupHandle handle;
  HostResolver resolver;
  {
    std::lock_guard<std::mutex> lock(R().mutex);
    handle = ++R().next;
    // The entry must exist before the thread starts, or a quick worker would take its request for
    // cancelled. The first handle is 1.
    R().requests[handle];
    resolver = R().resolver;
  }
  std::thread([hwnd, msg, name, handle, resolver] {
    std::vector<std::uint32_t> addresses;
    const int error = resolver ? resolver(name, &addresses) : SystemResolve(name, &addresses);
    std::lock_guard<std::mutex> lock(R().mutex);
    auto it = R().requests.find(handle);
    if (it == R().requests.end()) return;  // cancelled
    it->second.running = false;
    it->second.addresses = std::move(addresses);
    // Posted under the lock, so a window that reacts at once waits until the entry is settled. If
    // posting fails, no message will prompt anyone to take the result, so the entry goes.
    if (!::PostMessage(hwnd, msg, static_cast<WPARAM>(handle), MAKELPARAM(0, error))) R().requests.erase(it);
  }).detach();
  return handle;
}

std::vector<std::uint32_t> TakeHostLookupResult(LookupHandle handle) {
  std::lock_guard<std::mutex> lock(R().mutex);
  auto it = R().requests.find(handle);
  // A request still running stays registered and yields an empty list.
  if (it == R().requests.end() || it->second.running) return {};
  auto addresses = std::move(it->second.addresses);
  R().requests.erase(it);
  return addresses;
}

BOOL CancelAsyncRequest(LookupHandle handle) {
  std::lock_guard<std::mutex> lock(R().mutex);
  auto it = R().requests.find(handle);
  if (it == R().requests.end()) return FALSE;
  // A finished result not yet taken is dropped too, but gives FALSE.
  const bool running = it->second.running;
  R().requests.erase(it);
  return running ? TRUE : FALSE;
}

void SetHostResolverForTesting(HostResolver resolver) {
  std::lock_guard<std::mutex> lock(R().mutex);
  R().resolver = std::move(resolver);
}

std::string DottedAddress(std::uint32_t networkOrder) {
  const auto* b = reinterpret_cast<const unsigned char*>(&networkOrder);
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  return text;
}

bool IsDottedAddress(const std::string& text) {
  in_addr a;
  return ::inet_pton(AF_INET, text.c_str(), &a) == 1;
}

}  // namespace net
