/*
 * Talks to windows of other processes over local sockets. HandleForSocket turns a socket path into
 * a tagged handle; IsAlive, Post and Send turn it back into the path and open a fresh connection
 * for each call. A request is one fixed-size Frame. A caption request is answered by a length and
 * the text, a send by a 64-bit result, and a post by nothing.
 */
#include "platform/RemoteWindow.h"

#include <QLocalSocket>

#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/Hash.h"

namespace remote_window {
namespace {

// Remote handles index a table of socket paths; the top bit tells them from the
// handles of this process's windows.
std::mutex g_remoteMutex;
// Grows only: a handle holds an index into it, so removing or reordering entries would make
// existing handles point to other windows.
std::vector<std::string> g_remotePaths;
constexpr std::uintptr_t kRemoteTag = std::uintptr_t(1) << (sizeof(std::uintptr_t) * 8 - 1);

// Clears the tag and uses the rest as the index: on a 64-bit system 0x8000000000000002 means entry
// 2. The tag itself is not checked, so callers test IsRemoteHandle first. An index beyond the
// table gives an empty path, which Connect refuses.
std::string RemotePath(HWND h) {
  std::lock_guard<std::mutex> lock(g_remoteMutex);
  std::size_t i = reinterpret_cast<std::uintptr_t>(h) & ~kRemoteTag;
  return i < g_remotePaths.size() ? g_remotePaths[i] : std::string();
}

bool Connect(QLocalSocket& s, const std::string& path) {
  if (path.empty()) return false;
  s.connectToServer(QString::fromStdString(path));
  return s.waitForConnected(1000);
}

bool WriteFrame(QLocalSocket& s, std::uint32_t op, UINT msg, WPARAM w, LPARAM l) {
  Frame f{kMagic, op, msg, 0, static_cast<std::uint64_t>(w), static_cast<std::int64_t>(l)};
  if (s.write(reinterpret_cast<const char*>(&f), sizeof f) != sizeof f) return false;
  // The wait also returns false when nothing is left to write, so an empty buffer counts as
  // success.
  return s.waitForBytesWritten(1000) || s.bytesToWrite() == 0;
}

// Collects n bytes that may arrive in pieces. The timeout applies to each wait, not to the whole
// read.
bool ReadExactly(QLocalSocket& s, char* out, qint64 n, int timeoutMs) {
  qint64 got = 0;
  while (got < n) {
    if (s.bytesAvailable() == 0 && !s.waitForReadyRead(timeoutMs)) return false;
    qint64 r = s.read(out + got, n - got);
    if (r < 0) return false;
    got += r;
  }
  return true;
}

}  // namespace

std::string SocketPrefix(const std::string& caption) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "w-%016llx-", static_cast<unsigned long long>(Fnv1a64(caption)));
  return buf;
}

CaptionAnswer AskCaption(const std::string& socketPath) {
  QLocalSocket s;
  if (!Connect(s, socketPath)) {
    // Only these errors mean that nobody listens. The distinction matters because FindWindow
    // deletes the socket file on kGone; other failures must leave it in place.
    const bool gone =
        s.error() == QLocalSocket::ConnectionRefusedError || s.error() == QLocalSocket::ServerNotFoundError;
    return {gone ? CaptionAnswer::kGone : CaptionAnswer::kBusy, {}};
  }
  if (!WriteFrame(s, kCaption, 0, 0, 0)) return {CaptionAnswer::kBusy, {}};
  std::uint32_t n = 0;
  // The length comes first, as 4 bytes in the machine's own byte order. The limit of 4096 is
  // checked before the buffer is allocated.
  if (!ReadExactly(s, reinterpret_cast<char*>(&n), sizeof n, 2000) || n > 4096) return {CaptionAnswer::kBusy, {}};
  std::string utf8(n, '\0');
  if (n && !ReadExactly(s, utf8.data(), n, 2000)) return {CaptionAnswer::kBusy, {}};
  return {CaptionAnswer::kAnswered, std::move(utf8)};
}

bool IsRemoteHandle(HWND h) { return (reinterpret_cast<std::uintptr_t>(h) & kRemoteTag) != 0; }

HWND HandleForSocket(const std::string& socketPath) {
  std::lock_guard<std::mutex> lock(g_remoteMutex);
  for (std::size_t i = 0; i < g_remotePaths.size(); ++i)
    if (g_remotePaths[i] == socketPath) return reinterpret_cast<HWND>(kRemoteTag | i);
  g_remotePaths.push_back(socketPath);
  return reinterpret_cast<HWND>(kRemoteTag | (g_remotePaths.size() - 1));
}

bool IsAlive(HWND h) {
  QLocalSocket s;
  return Connect(s, RemotePath(h));
}

// True means that the frame was written, not that the window has handled the message.
bool Post(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  QLocalSocket s;
  if (!Connect(s, RemotePath(h))) return false;
  bool ok = WriteFrame(s, kPost, msg, wParam, lParam);
  s.disconnectFromServer();
  return ok;
}

// A failure or timeout gives 0, which looks the same as a window that answered 0.
LRESULT Send(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  QLocalSocket s;
  if (!Connect(s, RemotePath(h)) || !WriteFrame(s, kSend, msg, wParam, lParam)) return 0;
  std::int64_t r = 0;
  if (!ReadExactly(s, reinterpret_cast<char*>(&r), sizeof r, kSendTimeoutMs)) return 0;
  return static_cast<LRESULT>(r);
}

}  // namespace remote_window
