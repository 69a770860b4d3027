#pragma once
// The modeless dialog in which the user types a year (100..9999) and a month
// (1..12) to jump to. It tells its owner the choice when its window is destroyed:
// UM_YEARDLG_CLOSED with the year and the month, 0 and 0 after Cancel. It opens
// where it was last closed (window id 156), centred on a fresh account.
#include "core/NumEdit.h"
#include "platform/Dialog.h"

class CSpinButtonCtrl;

class CYearMonthDlg : public CDialog {
 public:
  enum { IDD = 156, IDC_YEAR = 1022, IDC_MONTH = 1023, IDC_YEAR_SPIN = 1126, IDC_MONTH_SPIN = 1127 };

  explicit CYearMonthDlg(CWnd* parent = nullptr);

  // Called right after creation: the year and the month the dialog starts with.
  void SetYearMonth(int year, int month);
  // The stored choice (what the dialog reports when it is destroyed).
  WORD GetYear() const { return m_year; }
  WORD GetMonth() const { return m_month; }

 protected:
  void BuildDialog() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy() override;

 private:
  CSpinButtonCtrl* m_yearSpin = nullptr;
  CSpinButtonCtrl* m_monthSpin = nullptr;
  CNumEdit m_yearEdit;
  CNumEdit m_monthEdit;
  WORD m_year = 0;
  WORD m_month = 0;
};
