#pragma once
// The new-mail list: every profile's new mails (those its "newmessage.txt" names)
// with decoded headers, filtered by the address lists. A click previews a mail and
// hands it to the calendar through "readmail.tmp" and UM_READ_MAIL; the reading
// cycle hands the listed mails over one after the other, each time the 3D view
// asks with UM_NEXT_MAIL; "開く" opens the mail last handed over in the user's
// viewer; "既着扱いする" (and Escape) turns every stored mail into a saved-mail
// text file. The calendar may run in another process: the two meet only through
// window captions, posted messages and the file.
#include <memory>
#include <string>

#include "mail/read/MailFilterList.h"
#include "mail/read/NewMailListCtrl.h"
#include "platform/Dialog.h"
#include "shared/account/AccountList.h"

class QLabel;
class QProgressBar;
class QPushButton;

class CNewMailDlg : public CDialog {
 public:
  static constexpr UINT kTemplateId = 199;
  static constexpr int IDC_LIST = 1085;
  static constexpr int IDC_PREVIEW = 1128;
  static constexpr int IDC_PROGRESS = 1130;
  static constexpr int IDC_OPEN = 1003;
  static constexpr UINT_PTR kCalendarTimer = 1;
  static constexpr UINT kCalendarPollMs = 5000;

  explicit CNewMailDlg(CWnd* parent = nullptr);
  ~CNewMailDlg() override;

  BOOL Create(UINT templateId, CWnd* parent = nullptr) override;
  void SetAutoMode(int autoMode) { m_auto = autoMode != 0; }

  CNewMailListCtrl& GetList() { return *m_list; }
  bool IsReading() const { return m_reading; }
  std::string GetPreviewText() const;

 protected:
  void BuildDialog() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnClose() override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;

 private:
  void Fill();
  void AddMail(const std::string& path, const std::string& profile);
  void StartReadingCycle();
  void MarkAllRead(bool showProgress);
  void OnOpen();
  void Layout();
  LRESULT OnPreview(WPARAM wParam, LPARAM lParam);
  LRESULT OnNextMail(WPARAM, LPARAM);
  LRESULT OnCleanerProgress(WPARAM wParam, LPARAM lParam);
  LRESULT OnSelfClose(WPARAM, LPARAM);

  CWnd* m_parent;
  CNewMailListCtrl* m_list = nullptr;
  QLabel* m_preview = nullptr;
  QProgressBar* m_progress = nullptr;
  QPushButton* m_open = nullptr;
  QPushButton* m_close = nullptr;
  QPushButton* m_markRead = nullptr;

  std::unique_ptr<CMailFilterList> m_filter;
  CAccountList m_accounts;
  int m_autoRead = 1;
  int m_loop = 0;
  int m_dispMode = 1;
  bool m_auto = false;
  bool m_noIndexLine = true;
  bool m_someListed = false;
  bool m_reading = false;
  bool m_marking = false;
  int m_rowCount = 0;
  int m_nextRow = 0;
};
