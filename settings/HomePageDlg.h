#pragma once
// The about dialog: the program's page, stored among its resources, in a page
// viewer that takes the place of static 1004.
#include "platform/Dialog.h"
#include "settings/HtmlCtrl.h"

class CHomePageDlg : public CDialog {
  Q_OBJECT
 public:
  enum { IDD = 129, IDC_PAGE = 1004 };
  explicit CHomePageDlg(CWnd* parent = nullptr);
  ~CHomePageDlg() override;

  CHtmlCtrl& GetHtmlCtrl() { return m_html; }

 protected:
  void BuildDialog() override;
  BOOL OnInitDialog() override;

 private:
  CHtmlCtrl m_html;
};
