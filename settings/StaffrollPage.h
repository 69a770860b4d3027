#pragma once
// The staff roll page: what rolls through the window when the calendar closes (the
// built-in roll, nothing, or a text of the user's own).
#include "settings/PropertyPage.h"

class QPlainTextEdit;

class CStaffrollPage : public CPropertyPage {
  Q_OBJECT
 public:
  enum { IDD = 163, IDC_DEFAULT = 1051, IDC_NONE = 1054, IDC_OWN = 1055, IDC_TEXT = 1032, kMaxText = 4096 };
  CStaffrollPage();
  void Save() override;

 protected:
  void BuildPage() override;
  BOOL OnInitDialog() override;

 private:
  void Choose(int id);
  QPlainTextEdit* m_text = nullptr;
};
