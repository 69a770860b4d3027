/*
 * Lays out two number fields with up-downs, and keeps the choice in m_year and m_month until the
 * window goes away. OK and Cancel only set those two members and destroy the window; OnDestroy
 * then posts them to the owner and stores the placement, so either way of closing reports through
 * one place.
 */
#include "core/YearMonthDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/AnimateWnd.h"
#include "core/CenterWindow.h"
#include "core/ProfileNames.h"
#include "core/SpinButtonCtrl.h"
#include "platform/Cp932.h"
#include "platform/DialogButton.h"
#include "shared/UserMessages.h"

CYearMonthDlg::CYearMonthDlg(CWnd* parent) : CDialog(IDD, parent) {}

void CYearMonthDlg::BuildDialog() {
  SetWindowText(CP932("西暦年月を指定してください。"));
  SetDialogSize(179, 89);
  auto label = [this](const char* utf8, int x, int y, int cx) {
    auto* l = new QLabel(cp932::ToQString(cp932::FromUtf8(utf8)), this);
    l->setGeometry(DluRect(x, y, cx, 12));
    l->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  };
  auto edit = [this](int id, int x, int y, int cx) {
    auto* e = new QLineEdit(this);
    e->setAlignment(Qt::AlignCenter);
    e->setGeometry(DluRect(x, y, cx, 14));
    SetDlgItem(id, e);
    return e;
  };
  label("西暦", 20, 25, 18);
  QLineEdit* year = edit(IDC_YEAR, 40, 24, 44);
  label("年", 87, 25, 12);
  QLineEdit* month = edit(IDC_MONTH, 102, 24, 32);
  label("月", 137, 25, 12);
  // Each up-down takes the edit before it as its buddy.
  m_yearSpin = new CSpinButtonCtrl(this);
  // SetBuddy places the up-down inside the edit's rectangle, so the edit must have its geometry by
  // now.
  m_yearSpin->SetBuddy(year);
  SetDlgItem(IDC_YEAR_SPIN, m_yearSpin);
  m_monthSpin = new CSpinButtonCtrl(this);
  m_monthSpin->SetBuddy(month);
  SetDlgItem(IDC_MONTH_SPIN, m_monthSpin);

  auto button = [this](int id, const char* utf8, int x, bool isDefault) {
    AddCommandButton(this, id, cp932::FromUtf8(utf8), DluRect(x, 62, 50, 14))->setDefault(isDefault);
  };
  button(IDOK, "OK", 32, true);
  button(IDCANCEL, "ｷｬﾝｾﾙ", 97, false);
}

BOOL CYearMonthDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterInWorkArea(this);
  SavedWindowRect saved;
  // Runs after the centring so that a stored position wins. Only x and y are used; the size stays
  // as built.
  if (TheProfileNames().LoadWindowRect(&saved, IDD)) SetPlacementPosition(saved.x, saved.y);

  m_yearEdit.SubclassDlgItem(IDC_YEAR, this);
  m_monthEdit.SubclassDlgItem(IDC_MONTH, this);
  m_yearEdit.LimitText(4);
  m_monthEdit.LimitText(2);

  // Must precede SetYearMonth: in the initial range 0..100, year 2001 would be held at 100.
  m_yearSpin->SetRange32(100, 9999);
  m_monthSpin->SetRange32(1, 12);

  if (AnimateWnd(this, 2)) update();
  return TRUE;
}

void CYearMonthDlg::SetYearMonth(int year, int month) {
  m_yearSpin->SetPos32(year);
  m_monthSpin->SetPos32(month);
  // Kept here too, so a window destroyed without OK or Cancel reports the starting month.
  m_year = static_cast<WORD>(year);
  m_month = static_cast<WORD>(month);
}

void CYearMonthDlg::OnOK() {
  // LOWORD drops the invalid-text flag: with 13 typed as month, the last valid month is reported.
  m_year = LOWORD(m_yearSpin->GetPos());
  m_month = LOWORD(m_monthSpin->GetPos());
  DestroyWindow();
}

void CYearMonthDlg::OnCancel() {
  m_year = 0;
  m_month = 0;
  DestroyWindow();
}

void CYearMonthDlg::OnDestroy() {
  CDialog::OnDestroy();
  if (CWnd* owner = GetOwner()) owner->PostMessage(UM_YEARDLG_CLOSED, m_year, m_month);
  if (RECT r; GetPlacement(&r))
    TheProfileNames().SaveWindowRect(SavedWindowRect{r.left, r.top, r.Width(), r.Height()}, IDD);
}
