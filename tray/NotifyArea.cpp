#include "tray/NotifyArea.h"

#include <QGuiApplication>
#include <QMenu>
#include <QStyleHints>
#include <QSystemTrayIcon>
#include <QTimer>

#include "platform/NotifyHost.h"
#include "tray/PressOrDoubleClick.h"

namespace {

// How often a desktop without a notification area is looked at again.
constexpr int kHostPollMs = 1000;

class SystemNotifyArea : public CNotifyArea {
 public:
  bool ShowIcon(const QIcon& icon, const QString& tip, QMenu* menu, MouseHandler onMouse) override {
    HideIcon();
    m_image = icon;
    m_tip = tip;
    m_menu = menu;
    m_onMouse = std::move(onMouse);
    m_clicks = std::make_unique<CPressOrDoubleClick>(QGuiApplication::styleHints()->mouseDoubleClickInterval(),
                                                     [this](UINT mouse) { m_onMouse(mouse); });
    // Qt must not look for a host before there is one (see NotifyHost.h).
    if (notify_host::IsPresent()) {
      Create();
      return true;
    }
    if (!notify_host::CanAppear()) return false;
    m_wait = std::make_unique<QTimer>();
    QObject::connect(m_wait.get(), &QTimer::timeout, m_wait.get(), [this] {
      if (!notify_host::IsPresent()) return;
      m_wait->stop();
      Create();
    });
    m_wait->start(kHostPollMs);
    return false;
  }

  void HideIcon() override {
    m_icon.reset();
    m_wait.reset();
    m_clicks.reset();
  }

  bool IsIconShown() const override { return m_icon && m_icon->isVisible(); }

 private:
  void Create() {
    m_icon = std::make_unique<QSystemTrayIcon>(m_image);
    m_icon->setToolTip(m_tip);
    if (m_menu) m_icon->setContextMenu(m_menu);
    QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, m_icon.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) { OnActivated(reason); });
    m_icon->show();
  }

  void OnActivated(QSystemTrayIcon::ActivationReason reason) {
    // An icon with a place on the screen is embedded in an X11 tray, which reports
    // every press and double click; a StatusNotifierItem host draws the icon
    // itself and reports activations, which know no double click.
    const bool embedded = m_icon && m_icon->geometry().isValid();
    switch (reason) {
      case QSystemTrayIcon::Trigger:
        if (embedded)
          m_clicks->Press();
        else
          m_onMouse(WM_LBUTTONDOWN);
        break;
      case QSystemTrayIcon::DoubleClick:
        m_clicks->DoubleClick();
        break;
      case QSystemTrayIcon::Context:
        // In an X11 tray Qt has just popped the menu up itself; a host that asks
        // for the menu instead of drawing it gets it from the owner.
        if (!(m_menu && m_menu->isVisible())) m_onMouse(WM_RBUTTONDOWN);
        break;
      case QSystemTrayIcon::MiddleClick:
        m_onMouse(WM_MBUTTONDOWN);
        break;
      default:
        break;
    }
  }

  QIcon m_image;
  QString m_tip;
  QMenu* m_menu = nullptr;
  MouseHandler m_onMouse;
  std::unique_ptr<CPressOrDoubleClick> m_clicks;
  std::unique_ptr<QTimer> m_wait;
  std::unique_ptr<QSystemTrayIcon> m_icon;
};

// A function-local static is built at its first use, so it is ready even for a call made while
// globals are initialized.
NotifyAreaFactory& Factory() {
  static NotifyAreaFactory factory;
  return factory;
}

}  // namespace

std::unique_ptr<CNotifyArea> MakeSystemNotifyArea() { return std::make_unique<SystemNotifyArea>(); }

std::unique_ptr<CNotifyArea> MakeNotifyArea() { return Factory() ? Factory()() : MakeSystemNotifyArea(); }

void SetNotifyAreaFactoryForTesting(NotifyAreaFactory factory) { Factory() = std::move(factory); }
