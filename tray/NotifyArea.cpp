/*
 * Shows one tray icon through QSystemTrayIcon and turns Qt's activation reasons into the Windows
 * mouse messages that the icon's owner understands. MakeNotifyArea asks a replaceable factory
 * first and falls back to the Qt area. The icon lives inside the area object, so destroying the
 * area also takes the icon away.
 */
#include "tray/NotifyArea.h"

#include <QSystemTrayIcon>

namespace {

class SystemNotifyArea : public CNotifyArea {
 public:
  bool IsAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }

  void ShowIcon(const QIcon& icon, const QString& tip, MouseHandler onMouse) override {
    // Assigning destroys an earlier icon, so a second call replaces the icon instead of adding
    // one.
    m_icon = std::make_unique<QSystemTrayIcon>(icon);
    m_icon->setToolTip(tip);
    // The icon is sender and context at once: the connection, with its copy of onMouse, ends when
    // the icon is destroyed.
    QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, m_icon.get(),
                     [onMouse](QSystemTrayIcon::ActivationReason reason) {
                       switch (reason) {
                         case QSystemTrayIcon::Trigger:
                           onMouse(WM_LBUTTONDOWN);
                           break;
                         case QSystemTrayIcon::Context:
                           onMouse(WM_RBUTTONDOWN);
                           break;
                         case QSystemTrayIcon::DoubleClick:
                           onMouse(WM_LBUTTONDBLCLK);
                           break;
                         case QSystemTrayIcon::MiddleClick:
                           onMouse(WM_MBUTTONDOWN);
                           break;
                         default:
                           break;
                       }
                     });
    m_icon->show();
  }

  void HideIcon() override { m_icon.reset(); }
  bool IsIconShown() const override { return m_icon && m_icon->isVisible(); }

 private:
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
