#pragma once
// The viewer of saved mails: every "OldMail/*.txt" of every mail profile, listed
// with its header values; a click copies the mail to "readmail.tmp" in the program
// folder, shows a few of its lines and tells a running calendar to read it in the
// 3D view; Open hands the file to the user's viewer. The window keeps its
// rectangle (left, top, right, bottom; right and bottom exclusive) between runs.
#include <functional>
#include <memory>
#include <string>

#include "platform/Dialog.h"
#include "shared/account/AccountList.h"
#include "tray/OldMailRecord.h"

class COldMailListCtrl;
class QLabel;
class QPushButton;

class COldMailDlg : public CDialog {
  Q_OBJECT
 public:
  enum { IDD = 130, IDC_LIST = 1006, IDC_OPEN = 1007, IDC_PREVIEW = 1008 };

  explicit COldMailDlg(CWnd* parent = nullptr);
  ~COldMailDlg() override;

  COldMailListCtrl* List() const { return m_list; }
  // The preview text as shown (CP932, lines ended by CR LF).
  const std::string& PreviewText() const { return m_preview; }

  // What opens a file for Open (the shell by default); tests replace it.
  using Opener = std::function<bool(const std::string&)>;
  static void SetOpenerForTesting(Opener opener);

 protected:
  void BuildDialog() override;
  BOOL OnInitDialog() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;

 private:
  LRESULT OnPreview(std::unique_ptr<COldMailRecord> record, LPARAM);
  void OnOpen();
  void FillList();
  void Layout();

  QPushButton* m_close = nullptr;
  QLabel* m_previewStatic = nullptr;
  QPushButton* m_open = nullptr;
  COldMailListCtrl* m_list = nullptr;
  CAccountList m_accounts;
  std::string m_preview;
};
