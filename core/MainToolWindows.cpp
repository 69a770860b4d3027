/*
 * Keeps one owning pointer for each kind of tool window, and whether that pointer is set is the
 * only record of the window being open. An Open method fills it and creates the window with the
 * main window as parent; Closed empties it, which lets the next Open build a new object. Until
 * then a repeated Open returns at once, except for the memo pad, which takes the new date.
 */
#include "core/MainToolWindows.h"

#include "caldb/memotools/MemoListDlg.h"
#include "caldb/memotools/MemoPadDlg.h"
#include "caldb/memotools/SearchDlg.h"
#include "mail/read/NewMailDlg.h"
#include "core/YearMonthDlg.h"
#include "mail/MailRecvDlg.h"
#include "settings/ControlPanel.h"

CMainToolWindows::CMainToolWindows(CWnd* owner) : m_owner(owner) {}

CMainToolWindows::~CMainToolWindows() { DeleteAll(); }

void CMainToolWindows::OpenSettings() {
  if (m_settings) return;
  m_settings = std::make_unique<CControlPanel>();
  m_settings->Create(m_owner);
}

// The year and month count only for a newly made window and are set after Create, once it has
// succeeded.
void CMainToolWindows::OpenYearMonth(int year, int month) {
  if (m_yearMonth) return;
  m_yearMonth = std::make_unique<CYearMonthDlg>();
  if (m_yearMonth->Create(CYearMonthDlg::IDD, m_owner)) m_yearMonth->SetYearMonth(year, month);
}

void CMainToolWindows::OpenMemoPad(int year, int month, int day) {
  if (!m_memoPad) {
    m_memoPad = std::make_unique<CMemoPadDlg>();
    m_memoPad->Create(CMemoPadDlg::IDD, m_owner);
  }
  // This test covers both a pad made just above, whose Create result is not looked at, and one
  // held since an earlier call.
  if (m_memoPad->IsAlive()) m_memoPad->SetDate(year, month, day);
}

void CMainToolWindows::OpenSearch() {
  if (m_search) return;
  m_search = std::make_unique<CSearchDlg>();
  m_search->Create(CSearchDlg::IDD, m_owner);
}

// Here the month is set before Create, the reverse of OpenYearMonth, so the dialog already has it
// while its window is being created.
void CMainToolWindows::OpenMemoList(int year, int month) {
  if (m_memoList) return;
  m_memoList = std::make_unique<CMemoListDlg>();
  m_memoList->SetMonth(year, month);
  m_memoList->Create(CMemoListDlg::IDD, m_owner);
}

void CMainToolWindows::OpenReceiveMail() {
  if (m_receiveMail) return;
  m_receiveMail = std::make_unique<CMailRecvDlg>(m_owner);
  m_receiveMail->Create(CMailRecvDlg::kTemplateId, m_owner);
}

void CMainToolWindows::OpenNewMailList() {
  if (m_newMailList) return;
  m_newMailList = std::make_unique<CNewMailDlg>(m_owner);
  m_newMailList->Create(199, m_owner);
}

// Resetting an empty pointer does nothing, so a report for a kind that is not open has no effect.
void CMainToolWindows::Closed(Kind kind) {
  switch (kind) {
    case Kind::Settings:
      m_settings.reset();
      break;
    case Kind::YearMonth:
      m_yearMonth.reset();
      break;
    case Kind::MemoPad:
      m_memoPad.reset();
      break;
    case Kind::Search:
      m_search.reset();
      break;
    case Kind::MemoList:
      m_memoList.reset();
      break;
    case Kind::ReceiveMail:
      m_receiveMail.reset();
      break;
    case Kind::NewMailList:
      m_newMailList.reset();
      break;
  }
}

// A new Kind has to be added to this list as well as to the switches in Closed and IsOpen. Running
// it twice, once by call and once from the destructor, has no further effect.
void CMainToolWindows::DeleteAll() {
  for (Kind k : {Kind::Settings, Kind::YearMonth, Kind::MemoPad, Kind::Search, Kind::MemoList, Kind::ReceiveMail,
                 Kind::NewMailList}) {
    Closed(k);
  }
}

bool CMainToolWindows::IsOpen(Kind kind) const {
  switch (kind) {
    case Kind::Settings:
      return m_settings != nullptr;
    case Kind::YearMonth:
      return m_yearMonth != nullptr;
    case Kind::MemoPad:
      return m_memoPad != nullptr;
    case Kind::Search:
      return m_search != nullptr;
    case Kind::MemoList:
      return m_memoList != nullptr;
    case Kind::ReceiveMail:
      return m_receiveMail != nullptr;
    case Kind::NewMailList:
      return m_newMailList != nullptr;
  }
  return false;
}
