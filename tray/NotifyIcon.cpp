/*
 * Shows a tray icon and posts its menu commands and mouse presses to the owner window as messages.
 * Add takes down any earlier icon first, and the destructor takes down the last. The object owns
 * both the area and the menu lent to it.
 */
#include "tray/NotifyIcon.h"

#include <QAction>

#include <cstdio>

#include "platform/Cp932.h"
#include "platform/Wnd.h"
#include "shared/UserMessages.h"

namespace {

// Every command of the menu and its submenus is posted to the owner as WM_COMMAND.
void PostCommandsTo(HWND owner, QMenu* menu) {
  for (QAction* action : menu->actions()) {
    if (QMenu* sub = action->menu()) {
      PostCommandsTo(owner, sub);
    } else if (!action->isSeparator()) {
      // Data that is missing or not a number gives id 0.
      const int id = action->data().toInt();
      QObject::connect(action, &QAction::triggered, action,
                       [owner, id] { ::PostMessage(owner, WM_COMMAND, static_cast<WPARAM>(id), 0); });
    }
  }
}

}  // namespace

CNotifyIcon::~CNotifyIcon() { Remove(); }

BOOL CNotifyIcon::Add(CWnd* owner, const QIcon& icon, const std::string& tip, std::unique_ptr<QMenu> menu) {
  Remove();
  auto area = MakeNotifyArea();
  QString text = cp932::ToQString(tip);
  if (text.size() > static_cast<qsizetype>(kMaxTip)) text.truncate(static_cast<qsizetype>(kMaxTip));
  // The handle, not the object: a message for a window that is gone is dropped.
  const HWND hwnd = owner->GetSafeHwnd();
  if (menu) PostCommandsTo(hwnd, menu.get());
  m_menu = std::move(menu);
  const bool shownNow = area->ShowIcon(icon, text, m_menu.get(), [hwnd](UINT mouse) {
    ::PostMessage(hwnd, UM_TRAY_NOTIFY, kIconId, static_cast<LPARAM>(mouse));
  });
  // Kept even when nothing shows yet: the area itself waits for a host, and dropping it would end
  // the wait.
  m_area = std::move(area);
  if (shownNow) return TRUE;
  // Shared by all objects, so the notice appears once per process.
  static bool told = false;
  if (!told) {
    std::fprintf(stderr,
                 "Traymate: this desktop has no notification area (no StatusNotifierItem host and no X11 "
                 "system tray), so the icon cannot be shown yet; it appears as soon as one starts, and the "
                 "mail-check schedule runs all the same.\n");
    told = true;
  }
  return FALSE;
}

BOOL CNotifyIcon::Remove() {
  if (!m_area) return FALSE;
  // The area holds a bare pointer to the menu, so the icon goes before the menu is freed.
  m_area->HideIcon();
  m_area.reset();
  m_menu.reset();
  return TRUE;
}
