#pragma once
// The tray manager's icon in the notification area: its mouse messages arrive at
// the owner window as UM_TRAY_NOTIFY (wParam the icon id 1000, lParam the mouse
// message), and a command chosen in the menu that a host shows by itself arrives
// as WM_COMMAND. Without a notification area the icon cannot be shown yet: Add
// says so once on standard error, the icon appears as soon as one starts, and the
// program goes on meanwhile.
#include <QIcon>
#include <QMenu>

#include <memory>
#include <string>

#include "platform/WinTypes.h"
#include "tray/NotifyArea.h"

class CWnd;

class CNotifyIcon {
 public:
  static constexpr UINT kIconId = 1000;
  static constexpr std::size_t kMaxTip = 63;  // characters

  CNotifyIcon() = default;
  ~CNotifyIcon();
  CNotifyIcon(const CNotifyIcon&) = delete;
  CNotifyIcon& operator=(const CNotifyIcon&) = delete;

  // tip: CP932; menu: the icon's menu (its actions carry their command ids as
  // data), for the hosts that show it themselves. FALSE when there is no
  // notification area now.
  BOOL Add(CWnd* owner, const QIcon& icon, const std::string& tip, std::unique_ptr<QMenu> menu);
  BOOL Remove();
  bool IsShown() const { return m_area && m_area->IsIconShown(); }

 private:
  std::unique_ptr<QMenu> m_menu;  // outlives the area, which shows it
  std::unique_ptr<CNotifyArea> m_area;
};
