#pragma once
// Asynchronous host lookup: the name is resolved to IPv4 addresses on a worker
// thread, which posts its answer to a window. The answer carries the request's
// handle in wParam and, in lParam, the error in the high word (0 when the name was
// found); the addresses are then taken with TakeHostLookupResult. A cancelled
// request posts nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace net {

inline constexpr int WSAHOST_NOT_FOUND = 11001;
inline constexpr int WSATRY_AGAIN = 11002;
inline constexpr int WSANO_RECOVERY = 11003;
inline constexpr int WSANO_DATA = 11004;

using LookupHandle = std::uintptr_t;  // never 0

LookupHandle AsyncGetHostByName(HWND hwnd, UINT msg, const std::string& name);
// The addresses found (in network byte order), once, after the answer came; empty
// for an unknown handle.
std::vector<std::uint32_t> TakeHostLookupResult(LookupHandle handle);
// Cancels a request: its answer is not posted (or, already posted, has no result
// left to take). TRUE when it was still running.
BOOL CancelAsyncRequest(LookupHandle handle);

// Test hook: the resolver the workers call (name -> addresses or an error code).
using HostResolver = std::function<int(const std::string& name, std::vector<std::uint32_t>* addresses)>;
void SetHostResolverForTesting(HostResolver resolver);  // nullptr: the system's

// "a.b.c.d" of an address in network byte order.
std::string DottedAddress(std::uint32_t networkOrder);
// Whether text is a dotted IPv4 address.
bool IsDottedAddress(const std::string& text);

}  // namespace net
