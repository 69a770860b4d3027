/*
 * Makes this program's dialogs findable and finds those of others. A listener, registered at
 * start-up, publishes a dialog when its caption changes and withdraws it on other changes. Each
 * published dialog has a Publication, whose socket name holds the hash of the caption, the process
 * id and the handle. FindWindow searches its own windows first, then picks sockets by that hash
 * and asks each for its full caption.
 */
#include "platform/WindowFind.h"

#include <dirent.h>
#include <unistd.h>

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <cstring>
#include <mutex>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Cp932.h"
#include "platform/RemoteWindow.h"
#include "platform/RuntimeDir.h"
#include "platform/Wnd.h"

namespace {

using remote_window::Frame;

// The server side: one listening socket per published window, answering on the
// window's own thread.
class Publication : public QObject {
 public:
  // The path must be the one PublicationPath built from the current caption, as FindWindow selects
  // candidates by file name alone.
  Publication(CWnd* wnd, const std::string& path) : m_wnd(wnd), m_path(path) {
    ::unlink(path.c_str());  // a stale socket of a dead process
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(QString::fromStdString(path))) {
      // The window still works, but no other program can find it.
      std::fprintf(stderr, "Lumivera2001: the window \"%s\" cannot be published at %s: %s\n",
                   wnd->windowTitle().toUtf8().constData(), path.c_str(), m_server.errorString().toUtf8().constData());
      return;
    }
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
      // Bytes may have arrived before readyRead was connected, and no further signal would come
      // for them.
      if (s->bytesAvailable() >= static_cast<qint64>(sizeof(Frame))) Serve(s);
    }
  }
  // Handles whole frames only. With 40 bytes available, one 32-byte frame is served and the other
  // 8 stay buffered until more arrive.
  void Serve(QLocalSocket* s) {
    while (s->bytesAvailable() >= static_cast<qint64>(sizeof(Frame))) {
      Frame f;
      s->read(reinterpret_cast<char*>(&f), sizeof f);
      // m_wnd becomes null by itself when the window is destroyed. A wrong magic means that the
      // stream is not ours or out of step, so the connection is dropped.
      if (f.magic != remote_window::kMagic || !m_wnd) {
        s->abort();
        return;
      }
      if (f.op == remote_window::kCaption) {
        QByteArray caption = m_wnd->windowTitle().toUtf8();
        // Length first, then the UTF-8 text, as AskCaption reads them. The length counts bytes,
        // not characters.
        std::uint32_t n = static_cast<std::uint32_t>(caption.size());
        s->write(reinterpret_cast<const char*>(&n), sizeof n);
        s->write(caption);
      } else if (f.op == remote_window::kPost) {
        ::PostMessage(m_wnd->GetSafeHwnd(), f.msg, static_cast<WPARAM>(f.wParam), static_cast<LPARAM>(f.lParam));
      } else if (f.op == remote_window::kSend) {
        std::int64_t r =
            ::SendMessage(m_wnd->GetSafeHwnd(), f.msg, static_cast<WPARAM>(f.wParam), static_cast<LPARAM>(f.lParam));
        // The client may have given up while the message was being handled, so the result is
        // written only if it is still connected.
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
std::unordered_map<CWnd*, std::unique_ptr<Publication>> g_publications;

// Gives <dir>/w-<hash>-<pid>-<handle>.sock, or an empty path when the runtime folder is refused.
// Process id and handle keep windows with the same caption apart.
std::string PublicationPath(CWnd* wnd) {
  std::string dir = RuntimeDir();
  if (dir.empty()) return {};
  char tail[64];
  std::snprintf(tail, sizeof tail, "%d-%llx.sock", static_cast<int>(::getpid()),
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(wnd->GetSafeHwnd())));
  return dir + "/" + remote_window::SocketPrefix(wnd->GetWindowText()) + tail;
}

void Unpublish(CWnd* wnd) {
  // Declared outside the block so that the Publication is destroyed, and its socket closed, after
  // the mutex is released.
  std::unique_ptr<Publication> p;
  {
    std::lock_guard<std::mutex> lock(g_pubMutex);
    auto it = g_publications.find(wnd);
    if (it == g_publications.end()) return;
    p = std::move(it->second);
    g_publications.erase(it);
  }
}

void Publish(CWnd* wnd) {
  if (!wnd->IsAlive() || std::strcmp(wnd->GetClassName(), kDialogClassName) != 0) return;
  // The old socket must go first. Its name holds the hash of the old caption; and if the path is
  // unchanged, a later removal would delete the new socket's file.
  Unpublish(wnd);
  if (wnd->GetWindowText().empty()) return;
  std::string path = PublicationPath(wnd);
  if (path.empty()) return;
  auto publication = std::make_unique<Publication>(wnd, path);
  std::lock_guard<std::mutex> lock(g_pubMutex);
  g_publications[wnd] = std::move(publication);
}

void OnWindowChange(CWnd* wnd, window_events::Change change) {
  if (change == window_events::Change::kCaption)
    Publish(wnd);
  else
    Unpublish(wnd);
}

// Registers the listener during static initialization. It stands below g_publications so that the
// map is constructed before the listener can use it.
const bool g_following = (window_events::SetListener(&OnWindowChange), true);

}  // namespace

// Referenced by the link of every program (see platform/CMakeLists.txt): the finder
// must be linked in, and so follow the windows, even in a program that never calls
// FindWindow itself, or its dialogs could not be found by the other programs.
extern "C" const bool lumi_window_finder_link = g_following;

// Finds dialogs only: a null className accepts them, and another class name gives nullptr at once.
// The result is either a local handle or a tagged remote one.
HWND FindWindow(const char* className, const std::string& caption) {
  if (className && std::strcmp(className, kDialogClassName) != 0) return nullptr;
  // This process's own windows first: never ask our own sockets (a send would
  // wait on ourselves).
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* wnd = dynamic_cast<CWnd*>(w);
    if (wnd && wnd->IsAlive() && std::strcmp(wnd->GetClassName(), kDialogClassName) == 0 &&
        wnd->GetWindowText() == caption)
      return wnd->GetSafeHwnd();
  }
  std::string dir = RuntimeDir();
  if (dir.empty()) return nullptr;
  std::string prefix = remote_window::SocketPrefix(caption);
  // The prefix ends with the same '-' that starts this text, so the comparison below begins at the
  // prefix's last character, index 18. For process 4321, "-4321-" at that place marks our own
  // socket, while "-14321-" does not match.
  std::string ownPid = "-" + std::to_string(::getpid()) + "-";
  // Filled completely before any socket is asked, so stale files are not removed while the folder
  // is still being read.
  std::vector<std::string> candidates;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name.rfind(prefix, 0) == 0 && name.find(ownPid, prefix.size() - 1) != prefix.size() - 1)
        candidates.push_back(dir + "/" + name);
    }
    ::closedir(d);
  }
  // The other side answers in UTF-8, so the CP932 caption is converted once for the comparison.
  const std::string wanted = cp932::ToUtf8(caption);
  for (const std::string& path : candidates) {
    const remote_window::CaptionAnswer answer = remote_window::AskCaption(path);
    if (answer.status == remote_window::CaptionAnswer::kGone) {
      ::unlink(path.c_str());  // left by a process that died
      continue;
    }
    // The full text is compared because different captions can share a hash. A busy window is
    // passed over, but its socket file stays.
    if (answer.status == remote_window::CaptionAnswer::kAnswered && answer.caption == wanted)
      return remote_window::HandleForSocket(path);
  }
  return nullptr;
}
