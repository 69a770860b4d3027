#pragma once
// The mail display page: automatic reading of new mail in the 3D view, its
// repetition, which senders the new-mail list shows, the address filter dialogs,
// and today's reception log.
#include "settings/PropertyPage.h"

class CEmailPage2 : public CPropertyPage {
  Q_OBJECT
 public:
  enum {
    IDD = 200,
    IDC_AUTOREAD = 1118,
    IDC_LOOP = 1119,
    IDC_SHOW_ALL = 1122,
    IDC_SHOW_NONE = 1123,
    IDC_HIDDEN_ADDRESSES = 1003,
    IDC_SHOWN_ADDRESSES = 1004,
    IDC_LOG = 1095,
  };
  CEmailPage2();
  void Save() override;

 protected:
  void BuildPage() override;
  BOOL OnInitDialog() override;

 private:
  void SetDispMode(int mode);
};
