#pragma once
// The memo list of one month (window 197): asks the database for every memo of
// the month, shows them latest day first, and a double click on a row (or the
// jump command) posts UM_JUMP_TO_MONTH to the owner. Enter does nothing (the
// close is the Close button or Esc); the owner gets UM_MEMOLIST_CLOSED when the
// window is destroyed and deletes the object.
#include "platform/Dialog.h"

class CSearchResultList;
class QLabel;

class CMemoListDlg : public CDialog {
 public:
  enum { IDD = 197, IDC_STATUS = 1102, IDC_LIST = 1114, IDC_UNUSED_LIST = 1084, IDC_JUMP = 1007 };

  explicit CMemoListDlg(CWnd* parent = nullptr);
  ~CMemoListDlg() override;

  // Before the window is created: the month listed.
  void SetMonth(int year, int month) {
    m_year = year;
    m_month = month;
  }
  int GetYear() const { return m_year; }
  int GetMonth() const { return m_month; }
  CSearchResultList* GetList() const { return m_list; }

 protected:
  void BuildDialog() override;
  BOOL OnInitDialog() override;
  void OnOK() override {}  // Enter: nothing
  void OnCancel() override;
  void OnDestroy() override;

 private:
  LRESULT OnMemoListReady(WPARAM hits, LPARAM);
  LRESULT OnMemoListJump(WPARAM yearMonth, LPARAM);
  void OnJump();

  int m_year = 0;
  int m_month = 0;
  CSearchResultList* m_list = nullptr;
  QLabel* m_status = nullptr;
};
