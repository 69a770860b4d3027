#pragma once
// The memo list of one month (window 197): asks the database for every memo of
// the month, shows them latest day first, and a double click on a row (or the
// jump command) posts UM_JUMP_TO_MONTH to the owner. Enter does nothing (the
// close is the Close button or Esc); the owner gets UM_MEMOLIST_CLOSED when the
// window is destroyed and deletes the object.
#include <memory>

#include "caldb/SearchHitList.h"
#include "caldb/memotools/ResultListDlg.h"

class QLabel;

class CMemoListDlg : public CResultListDlg {
 public:
  enum { IDD = 197, IDC_STATUS = 1102, IDC_LIST = 1114, IDC_UNUSED_LIST = 1084 };

  explicit CMemoListDlg(CWnd* parent = nullptr);

  // Before the window is created: the month listed.
  void SetMonth(int year, int month) {
    m_year = year;
    m_month = month;
  }
  int GetYear() const { return m_year; }
  int GetMonth() const { return m_month; }

 protected:
  void BuildDialog() override;
  BOOL OnInitDialog() override;

 private:
  LRESULT OnMemoListReady(std::unique_ptr<CSearchHitList> list, LPARAM);

  int m_year = 0;
  int m_month = 0;
  QLabel* m_status = nullptr;
};
