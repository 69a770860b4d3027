#pragma once
// The mail receive dialog (template 198, "新着メール受信中"): checks the mailbox of
// every mail profile in turn, shows the progress, stores the mails fetched, lists
// one result line per profile (newest at the top) and logs every step in the day's
// reception log. 7 seconds after the last profile it destroys itself and posts
// UM_MAILRECV_CLOSED (0, 0) to its owner, which then deletes it.
//
// Use: construct (owner, or none), SetQuiet for the automatic run, Create(198,
// parent). The owner is the window given at construction, else the parent given
// to Create, else the application's main window.
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

#include "mail/MailCheckClient.h"
#include "mail/ProfileMailLists.h"
#include "mail/ProfileResultList.h"
#include "platform/Dialog.h"
#include "shared/account/AccountList.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class CMailRecvDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT kTemplateId = 198;
  enum ControlId {
    IDC_PROFILE = 1109,
    IDC_STATUS = 1008,
    IDC_PROGRESS = 1010,
    IDC_RESULTS = 1085,
    IDC_STOP = 1015,
  };
  static constexpr UINT kPop3Port = 110;

  explicit CMailRecvDlg(CWnd* owner = nullptr);
  ~CMailRecvDlg() override;

  // Automatic runs: the window is shown only when the schedule's show flag is on.
  void SetQuiet(int quiet) { m_quiet = quiet != 0; }
  BOOL Create(UINT templateId = kTemplateId, CWnd* parent = nullptr) override;

  // Appends one line to the day's reception log.
  static void WriteLog(const std::string& text);

  // Tests: the clients the dialog makes, and the wait before it closes.
  using ClientFactory = std::function<std::unique_ptr<IMailCheckClient>()>;
  void SetClientFactoryForTesting(ClientFactory factory) { m_factory = std::move(factory); }
  void SetCloseDelayForTesting(UINT ms) { m_closeDelayMs = ms; }

 protected:
  void BuildDialog() override;
  BOOL OnInitDialog() override;
  void OnDestroy() override;
  void OnTimer(UINT_PTR id) override;

 private:
  void StartProfile(const std::string& name);
  void OnStop();
  LRESULT OnNextProfile(WPARAM, LPARAM);
  LRESULT OnHostResolved(WPARAM, LPARAM);
  LRESULT OnPop3Finished(WPARAM, LPARAM);
  LRESULT OnPop3Progress(WPARAM, LPARAM);
  LRESULT OnPop3Retrieving(WPARAM, LPARAM);

  std::unique_ptr<IMailCheckClient> m_client;
  CProfileResultList m_queue;
  CAccountList m_accounts;
  CProfileMailLists m_lists;
  std::string m_currentProfile;
  std::string m_resultLine;
  QPointer<CWnd> m_owner;
  bool m_quiet = false;
  ClientFactory m_factory;
  UINT m_closeDelayMs = 7000;

  QLabel* m_profile = nullptr;
  QLabel* m_status = nullptr;
  QProgressBar* m_progress = nullptr;
  QListWidget* m_results = nullptr;
  QPushButton* m_stop = nullptr;
};
