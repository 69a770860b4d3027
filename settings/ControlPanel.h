#pragma once
// The settings sheet (modeless). Its opener allocates it, creates it, and deletes it
// on UM_CONTROLPANEL_CLOSED.
#include "shared/PlaceholderWindow.h"
#include "shared/UserMessages.h"

class CControlPanel : public CPlaceholderWindow {
 public:
  CControlPanel() : CPlaceholderWindow(0, UM_CONTROLPANEL_CLOSED) {}
  using CDialog::Create;
  BOOL Create(CWnd* parent) { return CDialog::Create(0, parent); }
};
