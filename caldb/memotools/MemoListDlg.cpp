/*
 * Shows the memos of one month: the query goes out while the window is being set up, and the rows
 * come later through a message. The month must be set before creation, because OnInitDialog reads
 * it for the query. Until the reply, the status line shows the searching text.
 */
#include "caldb/memotools/MemoListDlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <cstdio>

#include "caldb/CalendarDB.h"
#include "caldb/memotools/SearchResultList.h"
#include "platform/Cp932.h"
#include "platform/DialogButton.h"
#include "shared/UserMessages.h"

CMemoListDlg::CMemoListDlg(CWnd* parent) : CResultListDlg(IDD, UM_MEMOLIST_CLOSED, parent) {
  OnOwnedMessage(UM_MEMOLIST_READY, &CMemoListDlg::OnMemoListReady);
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

  AddResultList(IDC_LIST, 0, DluRect(7, 48, 205, 240), DluRect(14, 60, 191, 220));

  // Not used by the user: a hidden, disabled list box.
  auto* unused = new QListWidget(this);
  unused->setGeometry(DluRect(150, 295, 10, 10));
  unused->setEnabled(false);
  unused->hide();
  SetDlgItem(IDC_UNUSED_LIST, unused);

  // These two buttons exist but stay hidden; the visible close button is the one with IDCANCEL.
  AddCommandButton(this, IDC_JUMP, CP932("該当カレンダへジャンプする。"), DluRect(7, 294, 60, 14))->hide();
  AddCommandButton(this, IDOK, CP932("閉じる"), DluRect(80, 294, 60, 14))->hide();
  // Not the default button here: Enter must not close the list.
  AddCommandButton(this, IDCANCEL, CP932("閉じる"), DluRect(152, 294, 60, 14));
}

BOOL CMemoListDlg::OnInitDialog() {
  CResultListDlg::OnInitDialog();
  GetList()->InsertColumns();
  // The columns come first, so they are in place when UM_MEMOLIST_READY brings the rows.
  GetCalendarDB().GetMonthMemoList(GetSafeHwnd(), m_year, m_month, "*");
  return TRUE;
}

// The title replaces the searching text even when the list is null; month 3 is shown as 03. The
// list belongs to this handler and is deleted when it returns.
LRESULT CMemoListDlg::OnMemoListReady(std::unique_ptr<CSearchHitList> list, LPARAM) {
  char title[64];
  std::snprintf(title, sizeof title, CP932("%04d年%02d月 メモ一覧").c_str(), m_year, m_month);
  m_status->setText(cp932::ToQString(title));
  if (list) GetList()->AddResults(*list);  // a failure: the list stays empty
  return 0;
}
