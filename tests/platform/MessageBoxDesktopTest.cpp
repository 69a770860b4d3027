// Message boxes on a real desktop, where they are shown and answered: text that
// quotes a file, a mail or what the user typed is shown as it stands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/Cp932.h"
#include "platform/MessageBox.h"

namespace {

TEST(MessageBoxOnADesktop, TextThatLooksLikeMarkupIsShownAsItStands) {
  ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
  const QString markup = QStringLiteral("<img src=\"/dev/zero\"><b>名前</b>");
  bool seen = false;
  Qt::TextFormat format = Qt::AutoText;
  QString shown;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        seen = true;
        format = label->textFormat();
        shown = label->text();
      }
      box->defaultButton()->click();
    }
  });
  poll.start();
  EXPECT_EQ(AfxMessageBox(cp932::FromQString(markup), MB_OK | MB_ICONSTOP), IDOK);
  EXPECT_TRUE(seen);
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(shown, markup);
}

}  // namespace
