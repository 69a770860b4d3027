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
#include "core/CenterWindow.h"
#include "core/ProfileNames.h"
#include "platform/Cp932.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/Timing.h"
#include "shared/UserMessages.h"

namespace {
constexpr UINT kNoKeyword = 5500;
constexpr UINT kBadRange = 5501;
}  // namespace

CSearchDlg::CSearchDlg(CWnd* parent) : CDialog(IDD, parent) {
  OnMessage(UM_MEMOLIST_READY, &CSearchDlg::OnMemoListReady);
  OnMessage(UM_MEMOLIST_JUMP, &CSearchDlg::OnMemoListJump);
  OnCommandId(IDC_SEARCH, &CSearchDlg::OnSearch);
  OnCommandId(IDC_JUMP, &CSearchDlg::OnJump);
}

CSearchDlg::~CSearchDlg() {
  if (IsAlive()) DestroyWindow();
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

  auto button = [this](int id, const char* utf8, QRect place, bool isDefault, bool visible) {
    auto* b = new QPushButton(cp932::ToQString(cp932::FromUtf8(utf8)), this);
    b->setGeometry(place);
    b->setAutoDefault(false);
    b->setDefault(isDefault);
    b->setVisible(visible);
    SetDlgItem(id, b);
    QObject::connect(b, &QPushButton::clicked, this, [this, id] { SendCommand(this, id); });
    return b;
  };
  m_searchButton = button(IDC_SEARCH, "検 索", DluRect(152, 68, 52, 14), false, true);

  auto* results = new QGroupBox(cp932::ToQString(CP932("検索結果")), this);
  results->setGeometry(DluRect(7, 94, 205, 194));
  m_list = new CSearchResultList(this);
  const QRect r = DluRect(14, 106, 191, 174);
  m_list->Create(LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_EDITLABELS,
                 RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}, this, IDC_LIST);

  button(IDC_JUMP, "該当カレンダへジャンプする。", DluRect(7, 294, 120, 14), false, true);
  m_defaultButton = button(IDOK, "閉じる", DluRect(132, 294, 10, 14), false, false);
  // Not the default button here: Enter must not close the search.
  button(IDCANCEL, "閉じる", DluRect(152, 294, 60, 14), false, true);
}

BOOL CSearchDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterInWorkArea(this);
  SavedWindowRect saved;
  if (TheProfileNames().LoadWindowRect(&saved, IDD)) MoveWindow(saved.x, saved.y, saved.cx, saved.cy);

  m_yearFrom.SubclassDlgItem(IDC_YEAR_FROM, this);
  m_yearTo.SubclassDlgItem(IDC_YEAR_TO, this);
  m_yearFrom.LimitText(4);
  m_yearTo.LimitText(4);
  const std::time_t now = GetCurrentTime();
  std::tm local{};
  localtime_r(&now, &local);
  char year[16];
  std::snprintf(year, sizeof year, "%04d", local.tm_year + 1900);
  m_yearFrom.GetEdit()->setText(QString::fromLatin1(year));
  m_yearTo.GetEdit()->setText(QString::fromLatin1(year));

  if (AnimateWnd(this, 2)) update();

  const std::pair<int, UINT> tips[] = {
      {IDC_OLDEST_FIRST, 5700}, {IDC_LIST, 5701}, {IDC_KEYWORD, 5704}, {IDC_JUMP, 5702}, {IDC_SEARCH, 5703}};
  for (auto [id, text] : tips) {
    if (QWidget* control = GetDlgItem(id)) control->setToolTip(cp932::ToQString(LoadString(text)));
  }
  m_list->InsertColumns();
  return TRUE;
}

void CSearchDlg::OnSearch() {
  const std::string keyword = cp932::FromQString(m_keyword->text());  // as typed, not trimmed
  if (keyword.empty()) {
    AfxMessageBox(kNoKeyword, MB_ICONEXCLAMATION);
    return;
  }
  const int from = std::atoi(m_yearFrom.GetEdit()->text().toLatin1().constData());
  const int to = std::atoi(m_yearTo.GetEdit()->text().toLatin1().constData());
  if (from < 100 || to < from) {
    AfxMessageBox(kBadRange, MB_ICONEXCLAMATION);
    return;
  }
  m_searchButton->setEnabled(false);
  m_defaultButton->setEnabled(false);
  m_list->DeleteAllItems();
  GetCalendarDB().SearchMemo(GetSafeHwnd(), from, to, keyword, m_oldestFirst->isChecked() ? TRUE : FALSE);
}

LRESULT CSearchDlg::OnMemoListReady(WPARAM hits, LPARAM) {
  std::unique_ptr<CSearchHitList> list(reinterpret_cast<CSearchHitList*>(hits));
  m_searchButton->setEnabled(true);
  m_defaultButton->setEnabled(true);
  if (!list) return 0;  // a failure: the list stays empty
  if (list->IsEmpty()) {
    MemoListItem none;
    none.year = -1;
    m_list->AddResult(none);
  }
  for (const MemoListItem& item : *list) m_list->AddResult(item);
  return 0;
}

void CSearchDlg::PostJump(int yearMonth) {
  if (CWnd* owner = GetOwner())
    owner->PostMessage(UM_JUMP_TO_MONTH, static_cast<WPARAM>(yearMonth / 100), yearMonth % 100);
}

LRESULT CSearchDlg::OnMemoListJump(WPARAM yearMonth, LPARAM) {
  PostJump(static_cast<int>(yearMonth));
  return 0;
}

void CSearchDlg::OnJump() {
  const int v = m_list->GetSelectedYearMonth();
  if (v >= 0) PostJump(v);
}

void CSearchDlg::OnCancel() { DestroyWindow(); }

void CSearchDlg::OnDestroy() {
  CDialog::OnDestroy();
  if (CWnd* owner = GetOwner()) owner->PostMessage(UM_SEARCHDLG_CLOSED, 0, 0);
  const RECT r = GetWindowRect();
  TheProfileNames().SaveWindowRect(SavedWindowRect{r.left, r.top, r.Width(), r.Height()}, IDD);
}
