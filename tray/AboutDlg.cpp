/*
 * Shows the about box in two stages: BuildDialog creates the controls and registers them under
 * their IDs, and OnInitDialog finds them again by ID to fill in the build time and the links. A
 * control that gets its text there must therefore be registered first, under the same ID and with
 * the type used for the lookup.
 */
#include "tray/AboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include <cstdio>

#include "core/CenterWindow.h"
#include "platform/Cp932.h"
#include "shared/LinkStatic.h"
#include "tray/TrayIconImage.h"

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD, parent) {}

std::string CAboutDlg::BuildText() {
  char text[128];
  // The date and time are fixed when this source file is compiled, so rebuilding other files alone
  // leaves them unchanged.
  std::snprintf(text, sizeof text, "Lumivera Manager :  Build at ...   %s %s", __DATE__, __TIME__);
  return text;
}

void CAboutDlg::BuildDialog() {
  SetWindowText(CP932("Lumivera Manager のﾊﾞｰｼﾞｮﾝ情報"));
  SetDialogSize(235, 76);
  // The dialog is the Qt parent of every control here and deletes them with itself.
  auto* icon = new QLabel(this);
  icon->setPixmap(TraymateIcon().pixmap(32, 32));
  icon->setGeometry(DluRect(11, 10, 21, 20));
  auto* name = new QLabel(QStringLiteral("Lumivera Manager"), this);
  name->setGeometry(DluRect(40, 10, 119, 8));
  auto* build = new QLabel(this);
  build->setGeometry(DluRect(40, 22, 188, 8));
  SetDlgItem(IDC_BUILD, build);
  auto* mail = new CLinkStatic(this);
  mail->setGeometry(DluRect(40, 36, 130, 8));
  SetDlgItem(IDC_MAIL_LINK, mail);
  auto* web = new CLinkStatic(this);
  web->setGeometry(DluRect(40, 50, 130, 8));
  SetDlgItem(IDC_WEB_LINK, web);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  ok->setGeometry(DluRect(178, 7, 50, 14));
  SetDlgItem(IDOK, ok);
  connect(ok, &QPushButton::clicked, this, [this] { SendCommand(this, IDOK); });
}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Centred: its owner, the hidden dialog, lies off the screen.
  winId();
  // The winId() call makes Qt create the native window before it is moved.
  CenterInWorkArea(this);
  GetDlgItemAs<QLabel>(IDC_BUILD)->setText(cp932::ToQString(BuildText()));
  auto* mail = GetDlgItemAs<CLinkStatic>(IDC_MAIL_LINK);
  mail->setText(QStringLiteral("lumivera-manager@example.org"));
  mail->SetAddress(kMailAddress);
  GetDlgItemAs<CLinkStatic>(IDC_WEB_LINK)->setText(QString::fromLatin1(kWebAddress));
  return TRUE;
}
