#pragma once
// The tray manager's icon in the notification area: its mouse messages arrive at
// the owner window as UM_TRAY_NOTIFY (wParam the icon id 1000, lParam the mouse
// message). Without a notification area the icon cannot be shown; Add says so once
// on standard error and the program goes on without it.
#include <QIcon>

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

  // tip: CP932. FALSE when there is no notification area.
  BOOL Add(CWnd* owner, const QIcon& icon, const std::string& tip);
  BOOL Remove();
  bool IsShown() const { return m_area && m_area->IsIconShown(); }

 private:
  std::unique_ptr<CNotifyArea> m_area;
};
