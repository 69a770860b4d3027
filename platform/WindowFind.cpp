#include "platform/WindowFind.h"

#include <dirent.h>
#include <unistd.h>

#include <QApplication>
#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/Cp932.h"
#include "platform/RemoteWindow.h"
#include "platform/Hash.h"
#include "platform/RuntimeDir.h"
#include "platform/Wnd.h"

namespace {

// A socket file name carries the caption's hash (sockets are short paths), the
// process id and the window handle; the caption itself is asked over the socket.
std::string SocketPrefix(const std::string& caption) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "w-%016llx-", static_cast<unsigned long long>(Fnv1a64(caption)));
  return buf;
}

struct Frame {
  std::uint32_t magic, op, msg, pad;
  std::uint64_t wParam;
  std::int64_t lParam;
};
static_assert(sizeof(Frame) == 32);

// The server side: one listening socket per published window, answering on the
// window's own thread.
class Publication : public QObject {
 public:
  Publication(CWnd* wnd, const std::string& path) : m_wnd(wnd), m_path(path) {
    ::unlink(path.c_str());  // a stale socket of a dead process
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(QString::fromStdString(path))) return;
    connect(&m_server, &QLocalServer::newConnection, this, [this] { Accept(); });
  }
  ~Publication() override {
    m_server.close();
    ::unlink(m_path.c_str());
  }
  const std::string& Path() const { return m_path; }

 private:
  void Accept() {
    while (QLocalSocket* s = m_server.nextPendingConnection()) {
      connect(s, &QLocalSocket::readyRead, this, [this, s] { Serve(s); });
      connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      if (s->bytesAvailable() >= static_cast<qint64>(sizeof(Frame))) Serve(s);
    }
  }
  void Serve(QLocalSocket* s) {
    while (s->bytesAvailable() >= static_cast<qint64>(sizeof(Frame))) {
      Frame f;
      s->read(reinterpret_cast<char*>(&f), sizeof f);
      if (f.magic != remote_window::kMagic || !m_wnd) {
        s->abort();
        return;
      }
      if (f.op == remote_window::kCaption) {
        QByteArray caption = m_wnd->windowTitle().toUtf8();
        std::uint32_t n = static_cast<std::uint32_t>(caption.size());
        s->write(reinterpret_cast<const char*>(&n), sizeof n);
        s->write(caption);
      } else if (f.op == remote_window::kPost) {
        ::PostMessage(m_wnd->GetSafeHwnd(), f.msg, static_cast<WPARAM>(f.wParam), static_cast<LPARAM>(f.lParam));
      } else if (f.op == remote_window::kSend) {
        std::int64_t r = ::SendMessage(m_wnd->GetSafeHwnd(), f.msg, static_cast<WPARAM>(f.wParam),
                                       static_cast<LPARAM>(f.lParam));
        if (s->state() == QLocalSocket::ConnectedState) s->write(reinterpret_cast<const char*>(&r), sizeof r);
      }
      s->flush();
    }
  }

  QPointer<CWnd> m_wnd;
  std::string m_path;
  QLocalServer m_server;
};

std::mutex g_pubMutex;
std::unordered_map<CWnd*, Publication*> g_publications;

std::string PublicationPath(CWnd* wnd) {
  std::string dir = RuntimeDir();
  if (dir.empty()) return {};
  char tail[64];
  std::snprintf(tail, sizeof tail, "%d-%llx.sock", static_cast<int>(::getpid()),
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(wnd->GetSafeHwnd())));
  return dir + "/" + SocketPrefix(wnd->GetWindowText()) + tail;
}

// Client side: remote handles index a table of socket paths.
std::mutex g_remoteMutex;
std::vector<std::string> g_remotePaths;
constexpr std::uintptr_t kRemoteTag = std::uintptr_t(1) << (sizeof(std::uintptr_t) * 8 - 1);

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
  Frame f{remote_window::kMagic, op, msg, 0, static_cast<std::uint64_t>(w), static_cast<std::int64_t>(l)};
  if (s.write(reinterpret_cast<const char*>(&f), sizeof f) != sizeof f) return false;
  return s.waitForBytesWritten(1000) || s.bytesToWrite() == 0;
}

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

// The caption of the window behind a socket. nullopt when nobody listens there (the
// socket of a process that died); "" when the window did not answer in time (busy:
// it is alive, but not found).
std::optional<std::string> AskCaption(const std::string& path) {
  QLocalSocket s;
  if (!Connect(s, path)) return s.error() == QLocalSocket::ConnectionRefusedError ||
                                        s.error() == QLocalSocket::ServerNotFoundError
                                    ? std::nullopt
                                    : std::optional<std::string>("");
  if (!WriteFrame(s, remote_window::kCaption, 0, 0, 0)) return std::string();
  std::uint32_t n = 0;
  if (!ReadExactly(s, reinterpret_cast<char*>(&n), sizeof n, 2000) || n > 4096) return {};
  std::string utf8(n, '\0');
  if (n && !ReadExactly(s, utf8.data(), n, 2000)) return {};
  return "\x01" + utf8;  // marks an answer (an empty caption is an answer too)
}

}  // namespace

namespace window_publish {

void Publish(CWnd* wnd) {
  if (!wnd->IsAlive() || std::strcmp(wnd->GetClassName(), "#32770") != 0) return;
  Unpublish(wnd);
  if (wnd->GetWindowText().empty()) return;
  std::string path = PublicationPath(wnd);
  if (path.empty()) return;
  std::lock_guard<std::mutex> lock(g_pubMutex);
  g_publications[wnd] = new Publication(wnd, path);
}

void Unpublish(CWnd* wnd) {
  Publication* p = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_pubMutex);
    auto it = g_publications.find(wnd);
    if (it == g_publications.end()) return;
    p = it->second;
    g_publications.erase(it);
  }
  delete p;
}

}  // namespace window_publish

namespace remote_window {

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

bool Post(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  QLocalSocket s;
  if (!Connect(s, RemotePath(h))) return false;
  bool ok = WriteFrame(s, kPost, msg, wParam, lParam);
  s.disconnectFromServer();
  return ok;
}

LRESULT Send(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  QLocalSocket s;
  if (!Connect(s, RemotePath(h)) || !WriteFrame(s, kSend, msg, wParam, lParam)) return 0;
  std::int64_t r = 0;
  if (!ReadExactly(s, reinterpret_cast<char*>(&r), sizeof r, kSendTimeoutMs)) return 0;
  return static_cast<LRESULT>(r);
}

}  // namespace remote_window

HWND FindWindow(const char* className, const std::string& caption) {
  if (className && std::strcmp(className, "#32770") != 0) return nullptr;
  // This process's own windows first: never ask our own sockets (a send would
  // wait on ourselves).
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* wnd = dynamic_cast<CWnd*>(w);
    if (wnd && wnd->IsAlive() && std::strcmp(wnd->GetClassName(), "#32770") == 0 &&
        wnd->GetWindowText() == caption)
      return wnd->GetSafeHwnd();
  }
  std::string dir = RuntimeDir();
  if (dir.empty()) return nullptr;
  std::string prefix = SocketPrefix(caption);
  std::string ownPid = "-" + std::to_string(::getpid()) + "-";
  std::vector<std::string> candidates;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name.rfind(prefix, 0) == 0 && name.find(ownPid, prefix.size() - 1) != prefix.size() - 1)
        candidates.push_back(dir + "/" + name);
    }
    ::closedir(d);
  }
  std::string wanted = "\x01" + cp932::ToUtf8(caption);
  for (const std::string& path : candidates) {
    std::optional<std::string> answer = AskCaption(path);
    if (!answer) {
      ::unlink(path.c_str());  // nobody listens: left by a process that died
      continue;
    }
    if (*answer == wanted) return remote_window::HandleForSocket(path);
  }
  return nullptr;
}
