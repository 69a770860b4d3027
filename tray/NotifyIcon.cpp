/*
 * Puts the icon into a notification area and passes its mouse messages on to the owner window by
 * posting. m_area is set after the icon has been shown, so a null m_area means that there is
 * nothing to remove.
 */
#include "tray/NotifyIcon.h"

#include <cstdio>

#include "platform/Cp932.h"
#include "platform/Wnd.h"
#include "shared/UserMessages.h"

CNotifyIcon::~CNotifyIcon() { Remove(); }

BOOL CNotifyIcon::Add(CWnd* owner, const QIcon& icon, const std::string& tip) {
  Remove();
  auto area = MakeNotifyArea();
  if (!area->IsAvailable()) {
    // Static, so the notice is printed once per run, whichever object fails.
    static bool told = false;
    if (!told) {
      std::fprintf(stderr,
                   "Traymate: this desktop has no notification area (no StatusNotifierItem host), "
                   "so the icon cannot be shown; the mail-check schedule runs all the same.\n");
      told = true;
    }
    return FALSE;
  }
  QString text = cp932::ToQString(tip);
  // Counted in UTF-16 units after the conversion, not in CP932 bytes: 70 units are cut to 63.
  if (text.size() > static_cast<qsizetype>(kMaxTip)) text.truncate(static_cast<qsizetype>(kMaxTip));
  // The handle, not the object: a message for a window that is gone is dropped.
  const HWND hwnd = owner->GetSafeHwnd();
  area->ShowIcon(icon, text,
                 [hwnd](UINT mouse) { ::PostMessage(hwnd, UM_TRAY_NOTIFY, kIconId, static_cast<LPARAM>(mouse)); });
  m_area = std::move(area);
  return TRUE;
}

BOOL CNotifyIcon::Remove() {
  if (!m_area) return FALSE;
  m_area->HideIcon();
  m_area.reset();
  return TRUE;
}
