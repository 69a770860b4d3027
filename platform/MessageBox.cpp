/*
 * Asks the user a question and returns the id of the chosen button. The public functions pack
 * their arguments into a MessageBoxCall and pass it to Show, which tries three ways in turn: the
 * installed hook, the default answer with a log line when nobody can see the box, and at last a
 * modal Qt box. The hook is the only state kept between calls.
 */
#include "platform/MessageBox.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/Cp932.h"
#include "platform/Resources.h"
#include "platform/Wnd.h"

namespace {

// Guards g_hook, which one thread may replace while another shows a box.
std::mutex g_mutex;
MessageBoxHook g_hook;

const char kTitle[] = "Lumivera2001Application";

QMessageBox::Icon IconOf(UINT type) {
  // The icon is a number within a bit field, not a set of flags, so the masked value is compared
  // as a whole.
  switch (type & MB_ICONMASK) {
    case MB_ICONSTOP:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONINFORMATION:
      return QMessageBox::Information;
    default:
      return QMessageBox::Warning;  // a box that names no icon warns
  }
}

// A box that cannot be seen must not wait for an answer.
bool Unattended() {
  if (std::getenv("LUMIVERA_MSGBOX_LOG")) return true;
  // Without an application object no widget can be made, so that case is answered by default too.
  return QGuiApplication::platformName() == QLatin1String("offscreen") || !qApp;
}

void LogUnattended(const MessageBoxCall& call, int answer) {
  std::string line = cp932::ToUtf8(call.caption) + ": " + cp932::ToUtf8(call.text);
  // Keeps one line per box. No byte of a multi-byte UTF-8 character equals a line break, so going
  // byte by byte is enough.
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  const char* path = std::getenv("LUMIVERA_MSGBOX_LOG");
  FILE* f = path ? std::fopen(path, "a") : nullptr;
  std::fprintf(f ? f : stderr, "message box [type 0x%x, answer %d] %s\n", call.type, answer, line.c_str());
  if (f) std::fclose(f);
}

int Show(CWnd* owner, const MessageBoxCall& call) {
  MessageBoxHook hook;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Copied so that the hook runs without the lock: it may show a box or replace the hook itself,
    // and the mutex is not recursive.
    hook = g_hook;
  }
  if (hook) return hook(call);
  if (Unattended()) {
    int answer = DefaultMessageBoxAnswer(call.type);
    LogUnattended(call, answer);
    return answer;
  }
  QMessageBox box(IconOf(call.type), cp932::ToQString(call.caption), cp932::ToQString(call.text), QMessageBox::NoButton,
                  owner ? owner->window() : nullptr);
  // Its text may quote a file, a mail or what the user typed: shown as it stands.
  box.setTextFormat(Qt::PlainText);
  struct B {
    int id;
    const char* text;
    QMessageBox::ButtonRole role;
  };
  // The order counts: it is the order in which the buttons are added, and MB_DEFBUTTON2 picks the
  // entry at index 1.
  std::vector<B> buttons;
  switch (call.type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      buttons = {{IDOK, "OK", QMessageBox::AcceptRole}, {IDCANCEL, "キャンセル", QMessageBox::RejectRole}};
      break;
    case MB_YESNOCANCEL:
      buttons = {{IDYES, "はい(&Y)", QMessageBox::YesRole},
                 {IDNO, "いいえ(&N)", QMessageBox::NoRole},
                 {IDCANCEL, "キャンセル", QMessageBox::RejectRole}};
      break;
    case MB_YESNO:
      buttons = {{IDYES, "はい(&Y)", QMessageBox::YesRole}, {IDNO, "いいえ(&N)", QMessageBox::NoRole}};
      break;
    default:
      buttons = {{IDOK, "OK", QMessageBox::AcceptRole}};
      break;
  }
  std::vector<std::pair<QAbstractButton*, int>> map;
  for (const B& b : buttons) map.emplace_back(box.addButton(QString::fromUtf8(b.text), b.role), b.id);
  // MB_YESNO with MB_DEFBUTTON2 gives index 1, the "no" button; a box with OK alone stays at 0.
  // This must agree with DefaultMessageBoxAnswer, which answers for boxes that are not shown.
  std::size_t def = (call.type & MB_DEFBUTTON2) && map.size() > 1 ? 1 : 0;
  box.setDefaultButton(static_cast<QPushButton*>(map[def].first));
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (auto& [button, id] : map)
    if (button == clicked) return id;
  // Closed without a button: the cancel answer where there is one.
  for (const B& b : buttons)
    if (b.id == IDCANCEL || b.id == IDNO) return b.id;
  // Reached only by the box with OK alone, as the other types hold a cancel or a "no" entry.
  return buttons.front().id;
}

}  // namespace

int DefaultMessageBoxAnswer(UINT type) {
  bool second = (type & MB_DEFBUTTON2) != 0;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return second ? IDCANCEL : IDOK;
    case MB_YESNOCANCEL:
    case MB_YESNO:
      return second ? IDNO : IDYES;
    default:
      return IDOK;
  }
}

int AfxMessageBox(const std::string& text, UINT type) { return Show(nullptr, MessageBoxCall{text, kTitle, type}); }

int AfxMessageBox(UINT stringId, UINT type) { return AfxMessageBox(LoadString(stringId), type); }

// An empty caption is replaced before Show, so the hook and the log see the caption the user would
// see.
int MessageBox(CWnd* owner, const std::string& text, const std::string& caption, UINT type) {
  return Show(owner, MessageBoxCall{text, caption.empty() ? std::string(kTitle) : caption, type});
}

// A hook that is already running goes on in its own copy; the new one counts from the next box.
void SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_hook = std::move(hook);
}
