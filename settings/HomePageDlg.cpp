/*
 * Lays out a dialog whose label is a mere placeholder: BuildDialog registers it under IDC_PAGE,
 * then OnInitDialog lets m_html take over its place and id and loads the page. The label must
 * therefore exist before CreateFromStatic runs.
 */
#include "settings/HomePageDlg.h"

#include <QLabel>
#include <QPushButton>

#include "core/AnimateWnd.h"
#include "platform/Cp932.h"

CHomePageDlg::CHomePageDlg(CWnd* parent) : CDialog(IDD, parent) {}

CHomePageDlg::~CHomePageDlg() {
  // The page viewer is a member: the window goes while it still exists.
  if (IsAlive()) DestroyWindow();
}

void CHomePageDlg::BuildDialog() {
  SetWindowText("Lumivera2001 HomePage");
  SetDialogSize(320, 250);
  auto* place = new QLabel(this);
  place->setGeometry(DluRect(7, 7, 306, 214));
  SetDlgItem(IDC_PAGE, place);
  auto* ok = new QPushButton(QString::fromUtf8("閉 じ る"), this);
  ok->setGeometry(DluRect(135, 228, 50, 14));
  ok->setDefault(true);
  SetDlgItem(IDOK, ok);
  // The click travels as an ordinary IDOK command instead of closing the window here.
  connect(ok, &QPushButton::clicked, this, [this] { SendCommand(this, IDOK); });
}

BOOL CHomePageDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_html.CreateFromStatic(IDC_PAGE, this);
  m_html.LoadFromResource("lumivera2001.html");
  if (AnimateWnd(this, 2)) update();
  return TRUE;
}
