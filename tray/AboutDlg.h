#pragma once
// The tray manager's about box: its icon, its name, when it was built, and two
// links (an e-mail address and a web address).
#include "platform/Dialog.h"

class CLinkStatic;

class CAboutDlg : public CDialog {
  Q_OBJECT
 public:
  enum { IDD = 100, IDC_BUILD = 1009, IDC_MAIL_LINK = 1011, IDC_WEB_LINK = 1012 };
  static constexpr const char* kMailAddress = "mailto:lumivera-manager@example.org";
  static constexpr const char* kWebAddress = "https://lumivera.example.org/";

  explicit CAboutDlg(CWnd* parent = nullptr);

  // "Lumivera Manager :  Build at ...   <date> <time>", as the compiler writes them.
  static std::string BuildText();

 protected:
  void BuildDialog() override;
  BOOL OnInitDialog() override;
};
