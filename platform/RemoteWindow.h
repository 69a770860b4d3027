#pragma once
// Windows that live in other processes of the same user: each findable window
// listens on a Unix socket in the runtime folder (see WindowFind.h); this is the
// client side that names those sockets, asks them for their window's caption and
// posts or sends to them. Internal to the window layer.
#include <cstdint>
#include <string>

#include "platform/WinTypes.h"

namespace remote_window {

// Frames on a window socket: magic, op, message, wParam, lParam.
enum Op : std::uint32_t { kPost = 1, kSend = 2, kCaption = 3 };
inline constexpr std::uint32_t kMagic = 0x4C574D31;  // "LWM1"
inline constexpr int kSendTimeoutMs = 5000;

struct Frame {
  std::uint32_t magic, op, msg, pad;
  std::uint64_t wParam;
  std::int64_t lParam;
};
static_assert(sizeof(Frame) == 32);

// A socket's file name starts with the hash of its window's caption (socket paths
// are short); the caption itself is asked over the socket.
std::string SocketPrefix(const std::string& caption);

// What a window socket said when asked for its caption.
struct CaptionAnswer {
  enum Status {
    kGone,      // nobody listens: the socket of a process that died
    kBusy,      // alive, but it did not answer in time
    kAnswered,  // caption holds the answer (an empty caption is an answer too)
  };
  Status status = kGone;
  std::string caption;  // UTF-8
};
CaptionAnswer AskCaption(const std::string& socketPath);

bool IsRemoteHandle(HWND h);
HWND HandleForSocket(const std::string& socketPath);
bool IsAlive(HWND h);
bool Post(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT Send(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace remote_window
