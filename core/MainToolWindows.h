#pragma once
// The modeless tool windows of the main calendar window: at most one of each
// kind, made on first use and owned here until the window reports that it has
// closed (its closing message), when the object is deleted. Opening a kind that
// is open already leaves the open window as it is.
#include <memory>

class CWnd;
class CControlPanel;
class CYearMonthDlg;
class CMemoPadDlg;
class CSearchDlg;
class CMemoListDlg;
class CMailRecvDlg;
class CNewMailDlg;

class CMainToolWindows {
 public:
  enum class Kind { Settings, YearMonth, MemoPad, Search, MemoList, ReceiveMail, NewMailList };

  explicit CMainToolWindows(CWnd* owner);
  ~CMainToolWindows();
  CMainToolWindows(const CMainToolWindows&) = delete;
  CMainToolWindows& operator=(const CMainToolWindows&) = delete;

  void OpenSettings();
  void OpenYearMonth(int year, int month);
  // Opens the memo pad, or keeps the open one, and shows that date in it.
  void OpenMemoPad(int year, int month, int day);
  void OpenSearch();
  void OpenMemoList(int year, int month);
  void OpenReceiveMail();
  void OpenNewMailList();

  // The window of that kind has closed: its object goes.
  void Closed(Kind kind);
  // Deletes every object still held (their windows went with the owner's).
  void DeleteAll();

  bool IsOpen(Kind kind) const;
  CControlPanel* Settings() const { return m_settings.get(); }
  CMemoPadDlg* MemoPad() const { return m_memoPad.get(); }
  CSearchDlg* Search() const { return m_search.get(); }
  CMemoListDlg* MemoList() const { return m_memoList.get(); }
  CYearMonthDlg* YearMonth() const { return m_yearMonth.get(); }

 private:
  CWnd* m_owner;
  std::unique_ptr<CControlPanel> m_settings;
  std::unique_ptr<CYearMonthDlg> m_yearMonth;
  std::unique_ptr<CMemoPadDlg> m_memoPad;
  std::unique_ptr<CSearchDlg> m_search;
  std::unique_ptr<CMemoListDlg> m_memoList;
  std::unique_ptr<CMailRecvDlg> m_receiveMail;
  std::unique_ptr<CNewMailDlg> m_newMailList;
};
