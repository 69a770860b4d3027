#include "platform/Wnd.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QThread>

#include <atomic>
#include <semaphore>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/Cp932.h"
#include "platform/RemoteWindow.h"

namespace {

// Constant-initialised, so a listener set during static initialisation is kept.
std::atomic<window_events::Listener> g_listener{nullptr};

void NotifyListener(CWnd* wnd, window_events::Change change) {
  if (window_events::Listener listener = g_listener.load()) listener(wnd, change);
}

const QEvent::Type kMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// A posted window message. A payload travels owned: it is handed to an owned-message
// handler, or freed with the event when the message is never handled.
class MessageEvent : public QEvent {
 public:
  MessageEvent(UINT m, WPARAM w, LPARAM l, wnd_detail::Payload owned = {})
      : QEvent(kMessageEvent), msg(m), wParam(w), lParam(l), payload(owned) {}
  ~MessageEvent() override {
    wnd_detail::Free(payload);
    // A send whose message is dropped unhandled (the window was destroyed first)
    // must not wait for ever: it gets 0.
    if (done) done->release();
  }
  WPARAM TakeWParam() {
    if (!payload.object) return wParam;
    return reinterpret_cast<WPARAM>(std::exchange(payload, {}).object);
  }
  wnd_detail::Payload TakePayload() { return std::exchange(payload, {}); }
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  wnd_detail::Payload payload;
  // A send from another thread waits on this for the result.
  // (A standard semaphore: its hand-over is visible to the thread checker.)
  std::binary_semaphore* done = nullptr;
  LRESULT* result = nullptr;
};

// The live windows of this process by handle. Posting looks the handle up and
// queues the event under the same lock that destruction takes to remove it, so a
// post can never reach a window that is being deleted.
class HandleTable {
 public:
  static HandleTable& Instance() {
    static HandleTable t;
    return t;
  }
  HWND Add(CWnd* w) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Handles count up and are never reused; remote handles use the top bit.
    HWND h = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(m_next += 4));
    m_map[h] = w;
    return h;
  }
  void Remove(HWND h) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_map.erase(h);
  }
  CWnd* Find(HWND h) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_map.find(h);
    return it == m_map.end() ? nullptr : it->second;
  }
  // Runs f with the window under the lock; false when the handle is not live.
  template <class F>
  bool WithWindow(HWND h, F&& f) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_map.find(h);
    if (it == m_map.end()) return false;
    f(it->second);
    return true;
  }

 private:
  std::mutex m_mutex;
  std::unordered_map<HWND, CWnd*> m_map;
  std::uintptr_t m_next = 0x10000;
};

}  // namespace

CWnd* FromHandle(HWND hwnd) {
  if (!hwnd || remote_window::IsRemoteHandle(hwnd)) return nullptr;
  return HandleTable::Instance().Find(hwnd);
}

BOOL IsWindow(HWND hwnd) {
  if (!hwnd) return FALSE;
  if (remote_window::IsRemoteHandle(hwnd)) return remote_window::IsAlive(hwnd) ? TRUE : FALSE;
  return HandleTable::Instance().Find(hwnd) ? TRUE : FALSE;
}

namespace wnd_detail {
BOOL PostWithPayload(HWND hwnd, UINT msg, Payload payload, LPARAM lParam) {
  auto* ev = new MessageEvent(msg, 0, lParam, payload);
  bool posted = hwnd && !remote_window::IsRemoteHandle(hwnd) &&
                HandleTable::Instance().WithWindow(hwnd, [ev](CWnd* w) { QCoreApplication::postEvent(w, ev); });
  if (!posted) delete ev;  // frees the payload
  return posted ? TRUE : FALSE;
}
}  // namespace wnd_detail

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return FALSE;
  if (remote_window::IsRemoteHandle(hwnd)) return remote_window::Post(hwnd, msg, wParam, lParam) ? TRUE : FALSE;
  auto* ev = new MessageEvent(msg, wParam, lParam);
  bool posted = HandleTable::Instance().WithWindow(hwnd, [ev](CWnd* w) { QCoreApplication::postEvent(w, ev); });
  if (!posted) delete ev;
  return posted ? TRUE : FALSE;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return 0;
  if (remote_window::IsRemoteHandle(hwnd)) return remote_window::Send(hwnd, msg, wParam, lParam);
  // The window's thread is read under the table's lock: another thread may be
  // destroying the window right now.
  CWnd* target = nullptr;
  QThread* targetThread = nullptr;
  if (!HandleTable::Instance().WithWindow(hwnd, [&](CWnd* w) {
        target = w;
        targetThread = w->thread();
      }))
    return 0;
  if (targetThread == QThread::currentThread()) return target->WindowProc(msg, wParam, lParam);
  // Another thread: queue it and wait for the window's thread to answer.
  std::binary_semaphore done{0};
  LRESULT result = 0;
  auto* ev = new MessageEvent(msg, wParam, lParam);
  ev->done = &done;
  ev->result = &result;
  if (!HandleTable::Instance().WithWindow(hwnd, [ev](CWnd* w) { QCoreApplication::postEvent(w, ev); })) {
    delete ev;
    return 0;
  }
  done.acquire();
  return result;
}

void window_events::SetListener(Listener listener) { g_listener = listener; }

CWnd::CWnd(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

CWnd::~CWnd() {
  if (m_hWnd) DestroyWindow();
  if (m_owner) {
    auto& v = m_owner->m_owned;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  for (CWnd* w : m_owned) w->m_owner = nullptr;
}

void CWnd::CreateHandle() {
  if (m_hWnd) return;
  m_hWnd = HandleTable::Instance().Add(this);
  if (isWindow()) NotifyListener(this, window_events::Change::kCaption);
}

BOOL CWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) { return ::PostMessage(m_hWnd, msg, wParam, lParam); }

LRESULT CWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) { return ::SendMessage(m_hWnd, msg, wParam, lParam); }

void CWnd::OnMessage(UINT msg, Handler handler) { m_handlers[msg] = std::move(handler); }

void CWnd::OnPayloadMessage(UINT msg, PayloadHandler handler) { m_payloadHandlers[msg] = std::move(handler); }

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // wParam never becomes the object: only what a post carried in the event does.
  if (auto owned = m_payloadHandlers.find(msg); owned != m_payloadHandlers.end()) {
    auto handler = owned->second;  // the handler may remap or destroy
    return handler(std::exchange(m_arriving, {}), lParam);
  }
  auto it = m_handlers.find(msg);
  if (it != m_handlers.end()) return it->second(wParam, lParam);
  switch (msg) {
    case WM_TIMER:
      OnTimer(static_cast<UINT_PTR>(wParam));
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_COMMAND:
      return OnCommand(wParam, lParam) ? 0 : DefWindowProc(msg, wParam, lParam);
    case WM_SIZE:
      OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
             HIWORD(static_cast<std::uintptr_t>(lParam)));
      return 0;
    case WM_MOVE:
      OnMove(static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam))),
             static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam))));
      return 0;
    default:
      return DefWindowProc(msg, wParam, lParam);
  }
}

LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) { return 0; }
void CWnd::OnTimer(UINT_PTR) {}
void CWnd::OnDestroy() {}
void CWnd::OnClose() { DestroyWindow(); }
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
  auto it = m_commands.find(LOWORD(wParam));
  if (it == m_commands.end()) return FALSE;
  auto handler = it->second;  // the handler may remap or destroy
  handler();
  return TRUE;
}

void CWnd::OnCommandId(UINT id, std::function<void()> handler) { m_commands[id] = std::move(handler); }

namespace {
QPointer<CWnd> g_mainWnd;
}  // namespace

CWnd* AfxGetMainWnd() { return g_mainWnd.data(); }
void AfxSetMainWnd(CWnd* wnd) { g_mainWnd = wnd; }
void CWnd::OnSize(UINT, int, int) {}
void CWnd::OnMove(int, int) {}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs) {
  if (!m_hWnd) return 0;
  KillTimer(id);
  int qtId = startTimer(static_cast<int>(elapseMs));
  if (qtId == 0) return 0;
  m_timers[id] = qtId;
  m_timerIds[qtId] = id;
  return id;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
  auto it = m_timers.find(id);
  if (it == m_timers.end()) return FALSE;
  killTimer(it->second);
  m_timerIds.erase(it->second);
  m_timers.erase(it);
  return TRUE;
}

void CWnd::timerEvent(QTimerEvent* e) {
  auto it = m_timerIds.find(e->timerId());
  if (it == m_timerIds.end()) return QWidget::timerEvent(e);
  WindowProc(WM_TIMER, it->second, 0);
}

bool CWnd::event(QEvent* e) {
  // Hiding clears Qt's mapped state; the place it gave the window stays.
  if (!m_mapped && testAttribute(Qt::WA_Mapped)) m_mapped = true;
  if (e->type() == kMessageEvent) {
    auto* m = static_cast<MessageEvent*>(e);
    LRESULT r = 0;
    if (m_hWnd && m_payloadHandlers.count(m->msg)) {
      m_arriving = m->TakePayload();
      r = WindowProc(m->msg, 0, m->lParam);
      // Not taken (a subclass answered the message itself): freed here.
      wnd_detail::Free(std::exchange(m_arriving, {}));
    } else if (m_hWnd) {
      r = WindowProc(m->msg, m->TakeWParam(), m->lParam);
    }
    if (m->done) {
      *m->result = r;
      m->done->release();
      m->done = nullptr;
    }
    return true;
  }
  return QWidget::event(e);
}

void CWnd::closeEvent(QCloseEvent* e) {
  // The close box asks; the window decides (WM_CLOSE), and only DestroyWindow closes.
  e->ignore();
  if (m_hWnd) WindowProc(WM_CLOSE, 0, 0);
}

void CWnd::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (m_hWnd) WindowProc(WM_SIZE, 0, MAKELPARAM(e->size().width(), e->size().height()));
}

void CWnd::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  if (m_hWnd) WindowProc(WM_MOVE, 0, MAKELPARAM(e->pos().x(), e->pos().y()));
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd || m_destroying) return FALSE;
  m_destroying = true;
  // Owned windows go first, as the platform destroys them before their owner.
  std::vector<CWnd*> owned = m_owned;
  for (CWnd* w : owned)
    if (w->m_hWnd) w->DestroyWindow();
  DestroyTree();
  m_destroying = false;
  return TRUE;
}

namespace {
// The nearest windows below a widget, also those inside plain container widgets;
// each of them destroys its own children.
void CollectChildWindows(const QObject* parent, std::vector<CWnd*>& out) {
  for (QObject* child : parent->children()) {
    if (auto* wnd = qobject_cast<CWnd*>(child))
      out.push_back(wnd);
    else
      CollectChildWindows(child, out);
  }
}
}  // namespace

void CWnd::DestroyTree() {
  WindowProc(WM_DESTROY, 0, 0);
  std::vector<CWnd*> children;
  CollectChildWindows(this, children);
  for (CWnd* child : children)
    if (child->m_hWnd) child->DestroyWindow();
  for (auto& [id, qtId] : m_timers) killTimer(qtId);
  m_timers.clear();
  m_timerIds.clear();
  NotifyListener(this, window_events::Change::kDestroyed);
  HWND h = m_hWnd;
  m_hWnd = nullptr;
  HandleTable::Instance().Remove(h);
  DropQueuedMessages();
  hide();
  OnHandleDestroyed();
}

void CWnd::DropQueuedMessages() {
  // Deletes the pending events, which frees their payloads.
  QCoreApplication::removePostedEvents(this, kMessageEvent);
}

void CWnd::SetWindowText(const std::string& text) {
  setWindowTitle(cp932::ToQString(text));
  if (m_hWnd && isWindow()) NotifyListener(this, window_events::Change::kCaption);
}

std::string CWnd::GetWindowText() const { return cp932::FromQString(windowTitle()); }

void CWnd::SetOwner(CWnd* owner) {
  if (m_owner) {
    auto& v = m_owner->m_owned;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  m_owner = owner;
  if (owner) owner->m_owned.push_back(this);
}

void CWnd::SetDlgItem(int id, QWidget* control) { m_controls[id] = control; }

QWidget* CWnd::GetDlgItem(int id) const {
  auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second;
}

BOOL CWnd::GetPlacement(RECT* rect) const {
  // A window that the window system has mapped has its real place; one that was
  // never mapped has one only when the program placed it.
  if (!m_mapped && !testAttribute(Qt::WA_Mapped) && !testAttribute(Qt::WA_Moved)) return FALSE;
  const QRect r = isWindow() ? geometry() : QRect(mapToGlobal(QPoint(0, 0)), size());
  *rect = RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
  return TRUE;
}

void CWnd::SetPlacement(int x, int y, int cx, int cy) {
  // setGeometry places the client area (a static window gravity under X), so the
  // window manager puts its frame around it wherever its frame turns out to be.
  setGeometry(x, y, cx, cy);
}

void CWnd::SetPlacementPosition(int x, int y) { SetPlacement(x, y, width(), height()); }
