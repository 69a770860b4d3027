#include "tray/TraymateApp.h"

#include <cstdio>

#include "platform/MessageBox.h"
#include "platform/NamedSemaphore.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "platform/RuntimeDir.h"
#include "tray/TraymateDlg.h"

CTraymateApp theApp;

namespace {
constexpr UINT IDS_SEMAPHORE = 2000;
constexpr UINT IDS_COMPANY = 57345;
}  // namespace

BOOL CTraymateApp::InitInstance() {
  // The same settings tree as the main program.
  registry::SetRegistryKey(LoadString(IDS_COMPANY));
  if (RuntimeDir().empty()) {
    // Without a private runtime folder neither the guard nor the windows the main
    // program looks for can exist: say so, rather than take it for a second copy.
    const std::string text =
        "The runtime folder ($XDG_RUNTIME_DIR/lumivera2001 or /tmp/lumivera2001-<uid>) cannot be used: "
        "it belongs to another user or others can enter it.";
    std::fprintf(stderr, "Traymate: %s\n", text.c_str());
    AfxMessageBox(text, MB_ICONSTOP);
    return FALSE;
  }
  CNamedSemaphore guard(LoadString(IDS_SEMAPHORE));
  if (!guard.TryAcquire()) return FALSE;
  CTraymateDlg dlg;
  AfxSetMainWnd(&dlg);
  dlg.DoModal();
  AfxSetMainWnd(nullptr);
  guard.Release();
  return FALSE;
}
