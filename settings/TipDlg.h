#pragma once
// The tip of the day: one tip of "tips.txt" in the program folder a showing, read
// on from where the last one ended. Its state is kept in the section "Tip":
// StartUp (1: not shown at start), FilePos (where the next search begins) and
// TimeStamp (the file's creation time; another file starts again at its first
// tip). Building the dialog reads one tip; destroying it stores the position,
// whether or not it was shown.
#include <string>

#include "platform/Dialog.h"
#include "settings/TipFile.h"

class QLabel;

class CTipDlg : public CDialog {
  Q_OBJECT
 public:
  enum { IDD = 132, IDC_HEADER = 1000, IDC_STARTUP = 1001, IDC_NEXT = 1002, IDC_TIP = 1004 };

  explicit CTipDlg(CWnd* parent = nullptr);
  ~CTipDlg() override;

  // Whether the user wants the tip shown when the calendar starts.
  BOOL GetShowAtStartup() const { return m_showAtStartup; }
  const std::string& GetTipText() const { return m_tip; }  // CP932

 protected:
  void BuildDialog() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnClose() override;

 private:
  void SearchNextTip();
  void OnNextTip();

  std::string m_tip;
  BOOL m_showAtStartup = TRUE;
  CTipFile m_file;
  QLabel* m_tipLabel = nullptr;
};
