#pragma once
// The window base of the system: a QWidget that speaks window messages.
//
// - Messages: PostMessage (always queued, from any thread), SendMessage (direct on
//   the window's own thread), dispatched through WindowProc to the handlers that a
//   class maps with OnMessage(), or to the virtual handlers below.
// - A pointer handed over in a posted message belongs to the receiver. Post it with
//   PostOwnedMessage() and take it with OnOwnedMessage(): when the window is gone,
//   or is destroyed before the message is handled, the payload is freed instead of
//   leaking or touching freed memory. Such a handler gets only objects that were
//   posted to it this way, never a pointer made from an integer parameter: plain
//   posts and sends, and every message from another process (which carries only
//   integers), reach it without an object.
// - Timers by id (SetTimer/KillTimer/OnTimer).
// - DestroyWindow() runs OnDestroy() (owned windows first, then the window, then its
//   child windows), invalidates the handle and drops the queued messages. The C++
//   object stays until its owner deletes it.
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "platform/WinTypes.h"

class CWnd;

// Handles are valid across threads and processes' lifetimes of the window: a handle
// of a destroyed window never refers to another window.
CWnd* FromHandle(HWND hwnd);  // the live local window, or nullptr (UI thread only)
BOOL IsWindow(HWND hwnd);     // local or remote
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

namespace wnd_detail {
using PayloadDeleter = void (*)(void*);
// An object travelling in a posted message, with its type and how to free it.
struct Payload {
  void* object = nullptr;
  const std::type_info* type = nullptr;
  PayloadDeleter deleter = nullptr;
};
BOOL PostWithPayload(HWND hwnd, UINT msg, Payload payload, LPARAM lParam);
inline void Free(Payload p) {
  if (p.object && p.deleter) p.deleter(p.object);
}
// The object when it is a T (the caller owns it then), else nullptr (freeing an
// object of another type).
template <class T>
std::unique_ptr<T> Take(Payload p) {
  if (p.object && p.type && *p.type == typeid(T)) return std::unique_ptr<T>(static_cast<T*>(p.object));
  Free(p);
  return nullptr;
}
}  // namespace wnd_detail

// Posts msg with the object. The receiver's OnOwnedMessage handler gets it as a
// unique_ptr (wParam is 0); when the message can never be handled the object is
// deleted here or when the queue is dropped. Returns FALSE (object already freed)
// when the window is gone.
template <class T>
BOOL PostOwnedMessage(HWND hwnd, UINT msg, std::unique_ptr<T> payload, LPARAM lParam) {
  return wnd_detail::PostWithPayload(
      hwnd, msg, {payload.release(), &typeid(T), [](void* p) { delete static_cast<T*>(p); }}, lParam);
}

// Notifications of the window layer for whoever follows top-level windows (the
// window finder publishes the findable ones to other processes). One listener.
namespace window_events {
enum class Change {
  kCaption,    // the window got its handle or a new caption
  kDestroyed,  // the window is being destroyed
};
using Listener = void (*)(CWnd* wnd, Change change);
void SetListener(Listener listener);
}  // namespace window_events

class CWnd : public QWidget {
  Q_OBJECT
 public:
  explicit CWnd(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // The handle; nullptr before the window exists and after it was destroyed.
  HWND GetSafeHwnd() const { return m_hWnd; }
  bool IsAlive() const { return m_hWnd != nullptr; }

  BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  // Dispatch: a mapped handler, else the virtual handlers (WM_TIMER, WM_CLOSE,
  // WM_COMMAND, WM_SIZE, WM_MOVE), else DefWindowProc.
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);

  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
  BOOL KillTimer(UINT_PTR id);

  BOOL DestroyWindow();

  // Caption, as CP932.
  void SetWindowText(const std::string& text);
  std::string GetWindowText() const;

  // The owner of a top-level window: it is destroyed with its owner, before it.
  void SetOwner(CWnd* owner);
  CWnd* GetOwner() const { return m_owner; }

  // Controls by id, as the dialog layouts give them.
  void SetDlgItem(int id, QWidget* control);
  QWidget* GetDlgItem(int id) const;
  template <class T>
  T* GetDlgItemAs(int id) const {
    return qobject_cast<T*>(GetDlgItem(id));
  }

  // The placement a window keeps in the settings between its openings (the x, y, cx
  // and cy that are stored): its client area in screen co-ordinates. Not the outer
  // frame: a window manager's frame is known only some time after the window is
  // mapped (never before it is shown), differs between window managers and is absent
  // without one, so a frame read back and restored as a client area moves the window
  // by its title bar and grows it by its borders on every opening. The client area is
  // what the window itself sets and reads, with or without a window manager.
  // FALSE (and *rect untouched) while the window has no place yet: never shown nor
  // placed (a hidden run), or shown but not yet placed by the window system.
  BOOL GetPlacement(RECT* rect) const;
  void SetPlacement(int x, int y, int cx, int cy);
  void SetPlacementPosition(int x, int y);  // the size stays

  // The window class name; dialogs report kDialogClassName.
  virtual const char* GetClassName() const { return "LumiveraWnd"; }

 protected:
  // Gives the window its handle: called by the creation paths (CDialog::Create,
  // DoModal, or a subclass that creates a plain window).
  void CreateHandle();

  using Handler = std::function<LRESULT(WPARAM, LPARAM)>;
  void OnMessage(UINT msg, Handler handler);
  // WM_COMMAND with a control or menu id (the low word of wParam).
  void OnCommandId(UINT id, std::function<void()> handler);
  template <class T>
  void OnCommandId(UINT id, void (T::*fn)()) {
    T* self = static_cast<T*>(this);
    OnCommandId(id, [self, fn] { (self->*fn)(); });
  }
  template <class T>
  void OnMessage(UINT msg, LRESULT (T::*fn)(WPARAM, LPARAM)) {
    T* self = static_cast<T*>(this);
    OnMessage(msg, [self, fn](WPARAM w, LPARAM l) { return (self->*fn)(w, l); });
  }
  // A message that carries an object of type T (PostOwnedMessage): the handler owns
  // what it gets, nullptr when the message came without one of that type.
  template <class T>
  void OnOwnedMessage(UINT msg, std::function<LRESULT(std::unique_ptr<T>, LPARAM)> handler) {
    OnPayloadMessage(msg, [handler = std::move(handler)](wnd_detail::Payload p, LPARAM l) {
      return handler(wnd_detail::Take<T>(p), l);
    });
  }
  template <class T, class Self>
  void OnOwnedMessage(UINT msg, LRESULT (Self::*fn)(std::unique_ptr<T>, LPARAM)) {
    Self* self = static_cast<Self*>(this);
    OnOwnedMessage<T>(msg,
                      [self, fn](std::unique_ptr<T> object, LPARAM l) { return (self->*fn)(std::move(object), l); });
  }
  bool HasHandler(UINT msg) const { return m_handlers.count(msg) != 0 || m_payloadHandlers.count(msg) != 0; }

  virtual LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual void OnTimer(UINT_PTR id);
  virtual void OnDestroy();
  virtual void OnClose();                                // WM_CLOSE; default: DestroyWindow
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);  // WM_COMMAND; TRUE when handled
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnMove(int x, int y);

  // Qt plumbing: posted messages, timers, the close box, size and move.
  bool event(QEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;

  // Called after the handle is gone; lets subclasses (dialogs) end a modal run.
  virtual void OnHandleDestroyed() {}

 private:
  using PayloadHandler = std::function<LRESULT(wnd_detail::Payload, LPARAM)>;
  void OnPayloadMessage(UINT msg, PayloadHandler handler);
  void DestroyTree();
  void DropQueuedMessages();

  HWND m_hWnd = nullptr;
  bool m_destroying = false;
  CWnd* m_owner = nullptr;
  std::vector<CWnd*> m_owned;
  std::unordered_map<UINT, Handler> m_handlers;
  std::unordered_map<UINT, PayloadHandler> m_payloadHandlers;
  // The object of the posted message being dispatched, until its handler takes it.
  wnd_detail::Payload m_arriving;
  std::unordered_map<UINT, std::function<void()>> m_commands;
  std::map<UINT_PTR, int> m_timers;    // our id -> Qt timer id
  std::map<int, UINT_PTR> m_timerIds;  // Qt timer id -> our id
  std::map<int, QWidget*> m_controls;
  bool m_mapped = false;  // the window system has shown it (and so placed it) once
};

// The application's main window (the framework's AfxGetMainWnd): top-level windows
// created without an owner are owned by it.
CWnd* AfxGetMainWnd();
void AfxSetMainWnd(CWnd* wnd);

// The command ids of WM_COMMAND: wParam's low word; Qt widgets call this to notify.
inline LRESULT SendCommand(CWnd* wnd, int id) { return wnd->SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0); }
