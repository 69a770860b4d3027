/*
 * Puts a text browser in the place of a dialog control and feeds it from the program's resources.
 * Clicks arrive at OnLink, which hands "app:" links to a virtual hook, scrolls for a bare fragment
 * and loads other relative or "res" links as pages. While a page is laid out, Qt asks loadResource
 * for its pictures.
 */
#include "settings/HtmlCtrl.h"

#include <QImage>

#include "platform/Resources.h"
#include "platform/Wnd.h"

bool CHtmlCtrl::IsAppLink(const QString& address) {
  return address.left(4).compare(QStringLiteral("app:"), Qt::CaseInsensitive) == 0;
}

BOOL CHtmlCtrl::CreateFromStatic(int id, CWnd* parent) {
  QWidget* placeholder = parent->GetDlgItem(id);
  if (!placeholder) return FALSE;
  const QRect r = placeholder->geometry();
  // deleteLater waits for the event loop, so the placeholder is hidden at once.
  placeholder->hide();
  placeholder->deleteLater();
  setParent(parent);
  setGeometry(r);
  // Stops the browser from following links itself; anchorClicked is still emitted.
  setOpenLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { OnLink(link); });
  parent->SetDlgItem(id, this);
  show();
  return TRUE;
}

BOOL CHtmlCtrl::LoadFromResource(const std::string& name) {
  auto bytes = FindResource("HTML", name);
  if (!bytes) return FALSE;
  // Set only once the page is found, so a failed load keeps both the old page and its name.
  m_page = name;
  setHtml(QString::fromUtf8(reinterpret_cast<const char*>(bytes->data()), static_cast<int>(bytes->size())));
  return TRUE;
}

void CHtmlCtrl::OnAppCommand(const QString&) {}

void CHtmlCtrl::OnLink(const QUrl& link) {
  const QString address = link.toString();
  if (IsAppLink(address)) {
    OnAppCommand(address.mid(4));
    return;
  }
  // Other links lead to further pages of the program's resources; there is no
  // fetching from outside here.
  if (link.isRelative() || link.scheme().compare(QStringLiteral("res"), Qt::CaseInsensitive) == 0) {
    if (!link.fragment().isEmpty() && link.path().isEmpty()) {
      scrollToAnchor(link.fragment());
      return;
    }
    LoadFromResource(link.path().section(QLatin1Char('/'), -1).toStdString());
  }
}

QVariant CHtmlCtrl::loadResource(int type, const QUrl& name) {
  auto bytes = FindResource("HTML", name.path().section(QLatin1Char('/'), -1).toStdString());
  if (!bytes) return QTextBrowser::loadResource(type, name);
  if (type == QTextDocument::ImageResource) {
    QImage image;
    image.loadFromData(bytes->data(), static_cast<int>(bytes->size()));
    return image;
  }
  return QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<int>(bytes->size()));
}
