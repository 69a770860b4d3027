#pragma once
// The memo search (window 190): a keyword and a range of years; the database
// lists the memos of those years that contain the keyword, newest or oldest
// first, and a double click on a row (or the jump button) posts UM_JUMP_TO_MONTH
// to the owner. Enter does nothing; Close and Esc destroy the window, which
// posts UM_SEARCHDLG_CLOSED to the owner, who deletes the object.
#include <memory>

#include "caldb/SearchHitList.h"
#include "caldb/memotools/ResultListDlg.h"
#include "core/NumEdit.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class CSearchDlg : public CResultListDlg {
 public:
  enum {
    IDD = 190,
    IDC_KEYWORD = 1032,
    IDC_YEAR_FROM = 1082,
    IDC_YEAR_TO = 1083,
    IDC_OLDEST_FIRST = 1097,
    IDC_SEARCH = 3,
    IDC_LIST = 1113,
  };

  explicit CSearchDlg(CWnd* parent = nullptr);

 protected:
  void BuildDialog() override;
  BOOL OnInitDialog() override;

 private:
  void OnSearch();
  LRESULT OnMemoListReady(std::unique_ptr<CSearchHitList> list, LPARAM);

  QLineEdit* m_keyword = nullptr;
  QCheckBox* m_oldestFirst = nullptr;
  QPushButton* m_searchButton = nullptr;
  QPushButton* m_defaultButton = nullptr;
  CNumEdit m_yearFrom;
  CNumEdit m_yearTo;
};
