#pragma once
// One icon in the desktop's notification area. The real one is Qt's system tray
// icon, which speaks the desktop's StatusNotifierItem (or the older X11 tray)
// protocol; a desktop without such a host has no notification area until one
// starts.
#include <QIcon>
#include <QString>

#include <functional>
#include <memory>

#include "platform/WinTypes.h"

class QMenu;

// The mouse messages that an icon reports.
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;

class CNotifyArea {
 public:
  using MouseHandler = std::function<void(UINT mouseMessage)>;
  virtual ~CNotifyArea() = default;
  // Shows the icon now, or as soon as a notification area appears; false when the
  // desktop has none yet. `menu` (kept by the caller while the icon is shown) is
  // the icon's menu for the hosts that draw it themselves: a StatusNotifierItem
  // host shows it at its own menu request, and Qt pops it up at a right press in
  // an X11 tray. Presses that no menu answered yet arrive as mouse messages.
  virtual bool ShowIcon(const QIcon& icon, const QString& tip, QMenu* menu, MouseHandler onMouse) = 0;
  virtual void HideIcon() = 0;
  virtual bool IsIconShown() const = 0;
};

// The desktop's notification area.
std::unique_ptr<CNotifyArea> MakeSystemNotifyArea();

// What the tray manager uses: the desktop's, unless a test puts another in place
// (nullptr restores the desktop's).
using NotifyAreaFactory = std::function<std::unique_ptr<CNotifyArea>()>;
std::unique_ptr<CNotifyArea> MakeNotifyArea();
void SetNotifyAreaFactoryForTesting(NotifyAreaFactory factory);
