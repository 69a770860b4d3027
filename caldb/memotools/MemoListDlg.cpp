#include "caldb/memotools/MemoListDlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <cstdio>

#include "caldb/CalendarDB.h"
#include "caldb/memotools/SearchResultList.h"
#include "core/CenterWindow.h"
#include "core/ProfileNames.h"
#include "platform/Cp932.h"
#include "shared/UserMessages.h"

CMemoListDlg::CMemoListDlg(CWnd* parent) : CDialog(IDD, parent) {
  OnMessage(UM_MEMOLIST_READY, &CMemoListDlg::OnMemoListReady);
  OnMessage(UM_MEMOLIST_JUMP, &CMemoListDlg::OnMemoListJump);
  OnCommandId(IDC_JUMP, &CMemoListDlg::OnJump);
}

CMemoListDlg::~CMemoListDlg() {
  if (IsAlive()) DestroyWindow();
}

void CMemoListDlg::BuildDialog() {
  SetWindowText(CP932("メモ情報一覧"));
  SetDialogSize(219, 315);
  auto* top = new QGroupBox(cp932::ToQString(CP932("メモ情報一覧年月")), this);
  top->setGeometry(DluRect(7, 7, 205, 36));
  auto* label = new QLabel(cp932::ToQString(CP932("西暦年月")), this);
  label->setGeometry(DluRect(17, 22, 40, 12));
  m_status = new QLabel(cp932::ToQString(CP932("情報検索中 !")), this);
  m_status->setAlignment(Qt::AlignCenter);
  m_status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  m_status->setGeometry(DluRect(60, 20, 140, 14));
  SetDlgItem(IDC_STATUS, m_status);

  auto* results = new QGroupBox(cp932::ToQString(CP932("検索結果")), this);
  results->setGeometry(DluRect(7, 48, 205, 240));
  m_list = new CSearchResultList(this);
  const QRect r = DluRect(14, 60, 191, 220);
  m_list->Create(LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                 RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}, this, IDC_LIST);

  // Not used by the user: a hidden, disabled list box.
  auto* unused = new QListWidget(this);
  unused->setGeometry(DluRect(150, 295, 10, 10));
  unused->setEnabled(false);
  unused->hide();
  SetDlgItem(IDC_UNUSED_LIST, unused);

  auto button = [this](int id, const char* utf8, int x, bool isDefault, bool visible) {
    auto* b = new QPushButton(cp932::ToQString(cp932::FromUtf8(utf8)), this);
    b->setGeometry(DluRect(x, 294, 60, 14));
    b->setAutoDefault(false);
    b->setDefault(isDefault);
    b->setVisible(visible);
    SetDlgItem(id, b);
    QObject::connect(b, &QPushButton::clicked, this, [this, id] { SendCommand(this, id); });
  };
  button(IDC_JUMP, "該当カレンダへジャンプする。", 7, false, false);
  button(IDOK, "閉じる", 80, false, false);
  // Not the default button here: Enter must not close the list.
  button(IDCANCEL, "閉じる", 152, false, true);
}

BOOL CMemoListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterInWorkArea(this);
  SavedWindowRect saved;
  if (TheProfileNames().LoadWindowRect(&saved, IDD)) MoveWindow(saved.x, saved.y, saved.cx, saved.cy);
  m_list->InsertColumns();
  GetCalendarDB().GetMonthMemoList(GetSafeHwnd(), m_year, m_month, "*");
  return TRUE;
}

LRESULT CMemoListDlg::OnMemoListReady(WPARAM hits, LPARAM) {
  std::unique_ptr<CSearchHitList> list(reinterpret_cast<CSearchHitList*>(hits));
  char title[64];
  std::snprintf(title, sizeof title, CP932("%04d年%02d月 メモ一覧").c_str(), m_year, m_month);
  m_status->setText(cp932::ToQString(title));
  if (!list) return 0;  // a failure: the list stays empty
  if (list->IsEmpty()) {
    MemoListItem none;
    none.year = -1;
    m_list->AddResult(none);
  }
  for (const MemoListItem& item : *list) m_list->AddResult(item);
  return 0;
}

LRESULT CMemoListDlg::OnMemoListJump(WPARAM yearMonth, LPARAM) {
  if (CWnd* owner = GetOwner()) owner->PostMessage(UM_JUMP_TO_MONTH, yearMonth / 100, yearMonth % 100);
  return 0;
}

void CMemoListDlg::OnJump() {
  const int v = m_list->GetSelectedYearMonth();
  if (v < 0) return;
  if (CWnd* owner = GetOwner()) owner->PostMessage(UM_JUMP_TO_MONTH, static_cast<WPARAM>(v / 100), v % 100);
}

void CMemoListDlg::OnCancel() { DestroyWindow(); }

void CMemoListDlg::OnDestroy() {
  CDialog::OnDestroy();
  if (CWnd* owner = GetOwner()) owner->PostMessage(UM_MEMOLIST_CLOSED, 0, 0);
  const RECT r = GetWindowRect();
  TheProfileNames().SaveWindowRect(SavedWindowRect{r.left, r.top, r.Width(), r.Height()}, IDD);
}
