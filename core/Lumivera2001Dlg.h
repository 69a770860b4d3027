#pragma once
// The main calendar window.
#include "platform/Dialog.h"

class CLumivera2001Dlg : public CDialog {
 public:
  explicit CLumivera2001Dlg(CWnd* parent = nullptr);

 protected:
  void BuildDialog() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnClose() override;
};
