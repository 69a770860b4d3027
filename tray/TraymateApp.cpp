#include "tray/TraymateApp.h"

#include "platform/NamedSemaphore.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "shared/RuntimeDirNotice.h"
#include "shared/SettingsStoreNotice.h"
#include "tray/TraymateDlg.h"

CTraymateApp theApp;

namespace {
constexpr UINT IDS_SEMAPHORE = 2000;
constexpr UINT IDS_COMPANY = 57345;
}  // namespace

BOOL CTraymateApp::InitInstance() {
  // The same settings tree as the main program; a store that cannot be used is
  // told once.
  InstallSettingsStoreNotice();
  registry::SetRegistryKey(LoadString(IDS_COMPANY));
  // The guard and the window the main program looks for live in the runtime
  // folder: one that cannot be used is told and ends the run with a failure,
  // never taken for a second copy holding the guard.
  if (!RuntimeDirUsableOrReport()) {
    m_exitCode = 1;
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
