#include "core/Lumivera2001Dlg.h"

CLumivera2001Dlg::CLumivera2001Dlg(CWnd* parent) : CDialog(102, parent) {}

void CLumivera2001Dlg::BuildDialog() {
  SetWindowText("Lumivera 2001");
  SetDialogSize(358, 318);
}

BOOL CLumivera2001Dlg::OnInitDialog() { return TRUE; }

void CLumivera2001Dlg::OnOK() { DestroyWindow(); }

void CLumivera2001Dlg::OnClose() { DestroyWindow(); }
