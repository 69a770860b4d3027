#pragma once
// The tip of the day.
#include "platform/Dialog.h"

class CTipDlg : public CDialog {
 public:
  CTipDlg() : CDialog(0) {}
  // Whether the user wants the tip shown when the calendar starts.
  BOOL GetShowAtStartup() const { return FALSE; }
};
