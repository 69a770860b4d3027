/*
 * Runs the window side of a result list dialog: placement, jumps and closing. A double click in
 * the list arrives as UM_MEMOLIST_JUMP and the jump button as a command; both end in PostJump,
 * which passes the month to the owner. A derived class must call AddResultList while building,
 * because OnJump uses m_list unchecked.
 */
#include "caldb/memotools/ResultListDlg.h"

#include <QGroupBox>

#include "caldb/memotools/SearchResultList.h"
#include "core/CenterWindow.h"
#include "core/ProfileNames.h"
#include "platform/Cp932.h"
#include "shared/UserMessages.h"

CResultListDlg::CResultListDlg(UINT templateId, UINT closedMessage, CWnd* parent)
    : CDialog(templateId, parent), m_placementId(templateId), m_closedMessage(closedMessage) {
  OnMessage(UM_MEMOLIST_JUMP, &CResultListDlg::OnMemoListJump);
  OnCommandId(IDC_JUMP, &CResultListDlg::OnJump);
}

CResultListDlg::~CResultListDlg() {
  // Done here because a virtual call made from a base destructor would no longer reach this
  // class's OnDestroy.
  if (IsAlive()) DestroyWindow();
}

void CResultListDlg::AddResultList(int id, DWORD extraStyle, const QRect& group, const QRect& place) {
  auto* results = new QGroupBox(cp932::ToQString(CP932("検索結果")), this);
  results->setGeometry(group);
  m_list = new CSearchResultList(this);
  // The far edges are computed because QRect::right() is one less than left plus width: left 10
  // and width 100 give 110 here, not 109.
  m_list->Create(LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | extraStyle,
                 RECT{place.left(), place.top(), place.left() + place.width(), place.top() + place.height()}, this, id);
}

BOOL CResultListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterInWorkArea(this);
  SavedWindowRect saved;
  // Comes after the centring, so a saved placement wins and the centre remains the fallback.
  if (TheProfileNames().LoadWindowRect(&saved, m_placementId)) SetPlacement(saved.x, saved.y, saved.cx, saved.cy);
  return TRUE;
}

void CResultListDlg::PostJump(int yearMonth) {
  // 202703 is split into 2027 and 3.
  if (CWnd* owner = GetOwner())
    owner->PostMessage(UM_JUMP_TO_MONTH, static_cast<WPARAM>(yearMonth / 100), yearMonth % 100);
}

LRESULT CResultListDlg::OnMemoListJump(WPARAM yearMonth, LPARAM) {
  PostJump(static_cast<int>(yearMonth));
  return 0;
}

void CResultListDlg::OnJump() {
  const int v = m_list->GetSelectedYearMonth();
  if (v >= 0) PostJump(v);  // none selected, or the no-hit row: nothing
}

void CResultListDlg::OnCancel() { DestroyWindow(); }

void CResultListDlg::OnDestroy() {
  CDialog::OnDestroy();
  if (CWnd* owner = GetOwner()) owner->PostMessage(m_closedMessage, 0, 0);
  if (RECT r; GetPlacement(&r))
    TheProfileNames().SaveWindowRect(SavedWindowRect{r.left, r.top, r.Width(), r.Height()}, m_placementId);
}
