/*
 * Builds the search form, checks the input and hands the search to the database, whose reply comes
 * back later as a message. OnSearch locks the buttons and empties the list; OnMemoListReady
 * unlocks them and fills it. The ids given to the controls while building are what OnInitDialog
 * uses to attach the year fields and set the tips.
 */
#include "caldb/memotools/SearchDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "caldb/CalendarDB.h"
#include "caldb/memotools/SearchResultList.h"
#include "core/AnimateWnd.h"
#include "platform/Cp932.h"
#include "platform/DialogButton.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/Timing.h"
#include "shared/UserMessages.h"

namespace {
constexpr UINT kNoKeyword = 5500;
constexpr UINT kBadRange = 5501;
}  // namespace

CSearchDlg::CSearchDlg(CWnd* parent) : CResultListDlg(IDD, UM_SEARCHDLG_CLOSED, parent) {
  // The handler receives the hit list as a unique_ptr, so the list is freed when the handler
  // returns.
  OnOwnedMessage(UM_MEMOLIST_READY, &CSearchDlg::OnMemoListReady);
  OnCommandId(IDC_SEARCH, &CSearchDlg::OnSearch);
}

void CSearchDlg::BuildDialog() {
  SetWindowText(CP932("検索"));
  SetDialogSize(219, 315);
  auto label = [this](const char* utf8, int x, int y, int cx) {
    auto* l = new QLabel(cp932::ToQString(cp932::FromUtf8(utf8)), this);
    l->setGeometry(DluRect(x, y, cx, 12));
  };
  auto* conditions = new QGroupBox(cp932::ToQString(CP932("検索条件")), this);
  conditions->setGeometry(DluRect(7, 7, 205, 82));
  label("検索キーワード", 15, 19, 80);
  m_keyword = new QLineEdit(this);
  m_keyword->setGeometry(DluRect(15, 31, 189, 14));
  SetDlgItem(IDC_KEYWORD, m_keyword);
  label("検索期間", 15, 51, 36);
  auto yearEdit = [this](int id, int x) {
    auto* e = new QLineEdit(this);
    e->setAlignment(Qt::AlignCenter);
    e->setGeometry(DluRect(x, 50, 34, 14));
    SetDlgItem(id, e);
  };
  yearEdit(IDC_YEAR_FROM, 53);
  label("年 ～", 90, 51, 22);
  yearEdit(IDC_YEAR_TO, 114);
  label("年", 151, 51, 12);
  m_oldestFirst = new QCheckBox(cp932::ToQString(CP932("検索結果は古い順に表示する")), this);
  m_oldestFirst->setGeometry(DluRect(15, 70, 130, 12));
  SetDlgItem(IDC_OLDEST_FIRST, m_oldestFirst);

  m_searchButton = AddCommandButton(this, IDC_SEARCH, CP932("検 索"), DluRect(152, 68, 52, 14));

  AddResultList(IDC_LIST, LVS_EDITLABELS, DluRect(7, 94, 205, 194), DluRect(14, 106, 191, 174));

  AddCommandButton(this, IDC_JUMP, CP932("該当カレンダへジャンプする。"), DluRect(7, 294, 120, 14));
  // Stays hidden; the IDOK command it carries ends in the empty OnOK of the base class.
  m_defaultButton = AddCommandButton(this, IDOK, CP932("閉じる"), DluRect(132, 294, 10, 14));
  m_defaultButton->hide();
  // Not the default button here: Enter must not close the search.
  AddCommandButton(this, IDCANCEL, CP932("閉じる"), DluRect(152, 294, 60, 14));
}

BOOL CSearchDlg::OnInitDialog() {
  // The base class places the window first, so the fade below already shows it in its final
  // position.
  CResultListDlg::OnInitDialog();

  m_yearFrom.SubclassDlgItem(IDC_YEAR_FROM, this);
  m_yearTo.SubclassDlgItem(IDC_YEAR_TO, this);
  m_yearFrom.LimitText(4);
  m_yearTo.LimitText(4);
  const std::time_t now = GetCurrentTime();
  std::tm local{};
  localtime_r(&now, &local);
  char year[16];
  // tm_year counts from 1900, so 127 gives "2027". Both fields start with the current year.
  std::snprintf(year, sizeof year, "%04d", local.tm_year + 1900);
  m_yearFrom.GetEdit()->setText(QString::fromLatin1(year));
  m_yearTo.GetEdit()->setText(QString::fromLatin1(year));

  // Holds the thread while the window fades in. No input is handled meanwhile, so the tips and
  // columns set afterwards are ready before the user can act.
  if (AnimateWnd(this, 2)) update();

  const std::pair<int, UINT> tips[] = {
      {IDC_OLDEST_FIRST, 5700}, {IDC_LIST, 5701}, {IDC_KEYWORD, 5704}, {IDC_JUMP, 5702}, {IDC_SEARCH, 5703}};
  for (auto [id, text] : tips) {
    if (QWidget* control = GetDlgItem(id)) control->setToolTip(cp932::ToQString(LoadString(text)));
  }
  GetList()->InsertColumns();
  return TRUE;
}

void CSearchDlg::OnSearch() {
  const std::string keyword = cp932::FromQString(m_keyword->text());  // as typed, not trimmed
  // Only an empty keyword is refused; a single blank is searched for.
  if (keyword.empty()) {
    AfxMessageBox(kNoKeyword, MB_ICONEXCLAMATION);
    return;
  }
  // atoi gives 0 for an empty field, and the range check catches that: a start of 0 is below 100,
  // and an end of 0 is below any accepted start. 2027 to 2027 passes and searches one year.
  const int from = std::atoi(m_yearFrom.GetEdit()->text().toLatin1().constData());
  const int to = std::atoi(m_yearTo.GetEdit()->text().toLatin1().constData());
  if (from < 100 || to < from) {
    AfxMessageBox(kBadRange, MB_ICONEXCLAMATION);
    return;
  }
  // Keeps the search button from starting a second search before the reply, which enables both
  // buttons again.
  m_searchButton->setEnabled(false);
  m_defaultButton->setEnabled(false);
  // AddResults only appends, so the rows of the previous search must go first.
  GetList()->DeleteAllItems();
  GetCalendarDB().SearchMemo(GetSafeHwnd(), from, to, keyword, m_oldestFirst->isChecked() ? TRUE : FALSE);
}

// Unlocks the buttons before looking at the list, so a failed search can be repeated. An empty
// list is not a failure: it brings the no-hit row, while a null one adds nothing.
LRESULT CSearchDlg::OnMemoListReady(std::unique_ptr<CSearchHitList> list, LPARAM) {
  m_searchButton->setEnabled(true);
  m_defaultButton->setEnabled(true);
  if (list) GetList()->AddResults(*list);  // a failure: the list stays empty
  return 0;
}
