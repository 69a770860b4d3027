#include "core/Lumivera2001App.h"

#include <cstdlib>

#include "core/HostDialogs.h"
#include "core/Lumivera2001Dlg.h"
#include "core/ProfileNames.h"
#include "core/RunMode.h"
#include "core/ThreeDCheck.h"
#include "platform/Cp932.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/NamedSemaphore.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "platform/Timing.h"
#include "platform/Trace.h"
#include "platform/WindowFind.h"
#include "platform/net/AsyncSocket.h"
#include "settings/TipDlg.h"
#include "shared/ModulePath.h"
#include "shared/RuntimeDirNotice.h"
#include "shared/SettingsStoreNotice.h"

CLumivera2001App theApp;

namespace {

// String numbers of the start-up.
constexpr UINT IDS_FIRST_START = 2;
constexpr UINT IDS_NO_DIRECTX = 3;
constexpr UINT IDS_NO_MUSIC = 4;
constexpr UINT IDS_NEWMAIL_CAPTION = 500;
constexpr UINT IDS_EXE_NAME = 1009;
constexpr UINT IDS_BAD_EXE_NAME = 1010;
constexpr UINT IDS_COMPANY = 2000;
constexpr UINT IDS_SEM_CALENDAR = 2001;
constexpr UINT IDS_SEM_SETTINGS = 2002;
constexpr UINT IDS_SEM_MAIL = 2003;
constexpr UINT IDS_SOCKET_INIT_FAILED = 5713;

// Runs body with the run's semaphore held; FALSE when another instance holds it.
template <class Body>
BOOL Guarded(const char* run, UINT semaphoreString, Body body) {
  CNamedSemaphore guard(LoadString(semaphoreString));
  if (!guard.TryAcquire()) {
    OutputDebugString(std::string(run) + "(): another instance runs\n");
    return FALSE;
  }
  OutputDebugString(std::string(run) + "(): running\n");
  body();
  guard.Release();
  return TRUE;
}

}  // namespace

BOOL CLumivera2001App::InitInstance(const std::vector<std::string>& arguments) {
  m_arguments = arguments;
  // 1. Sockets.
  if (!AfxSocketInit()) {
    AfxMessageBox(IDS_SOCKET_INIT_FAILED, MB_ICONWARNING);
    return FALSE;
  }
  // 2. (The control container and the 3-D dialog look need nothing here.)
  // 3. The pseudo-random generator, from the time.
  std::srand(static_cast<unsigned>(GetCurrentTime()));
  // 4. The program file must keep its name.
  if (!CheckExecutableName()) {
    AfxMessageBox(IDS_BAD_EXE_NAME, MB_ICONSTOP);
    return FALSE;
  }
  // 5. The settings key; a store that cannot be used is told once.
  InstallSettingsStoreNotice();
  registry::SetRegistryKey(LoadString(IDS_COMPANY));
  const std::string folder = CModulePath().GetModuleDir();
  // 6. Old reception logs and viewer copies.
  PurgeOldTempFiles(folder, 1);
  // 7. The shipped pristine database becomes the working one, once.
  MoveShippedDatabase(folder);
  // The runs' guards and windows live in the runtime folder: one that cannot be
  // used must be told, not taken for another instance holding the guard.
  if (!RuntimeDirUsableOrReport()) {
    m_exitCode = 1;
    return FALSE;
  }
  // 8. The run.
  switch (RunModeOf(JoinCommandLine(arguments))) {
    case RunMode::SettingsOnly:
      if (!InitCOM()) return FALSE;
      InitMusic();
      RunSettingsOnly();
      break;
    case RunMode::Mail:
      RunMail(MailRun::kOnDemand);
      break;
    case RunMode::MailAuto:
      RunMail(MailRun::kScheduled);
      break;
    case RunMode::NewMailList:
      RunNewMailList();
      break;
    case RunMode::Calendar:
      FirstStartNotice();
      if (!InitCOM()) return FALSE;
      InitMusic();
      RunCalendar();
      break;
  }
  return FALSE;
}

BOOL CLumivera2001App::CheckExecutableName() {
  // The name is kept with its Windows extension; the program here has none.
  std::string name = LoadString(IDS_EXE_NAME);
  if (name.size() > 4 && cp932::CompareNoCase(std::string_view(name).substr(name.size() - 4), ".exe") == 0)
    name.resize(name.size() - 4);
  std::string path = CModulePath().GetModulePath();
  if (path.size() < name.size()) return FALSE;
  return cp932::CompareNoCase(std::string_view(path).substr(path.size() - name.size()), name) == 0 ? TRUE : FALSE;
}

void CLumivera2001App::MoveShippedDatabase(const std::string& folder) {
  try {
    // Never replaces an existing working database.
    CFile::Rename(folder + "/lumivera.org", folder + "/lumivera.mdb");
  } catch (const CFileException& e) {
    // Expected once the working database exists; anything else is worth a trace.
    OutputDebugString(std::string("MoveShippedDatabase: ") + e.what() + "\n");
  }
}

void CLumivera2001App::PurgeOldTempFiles(const std::string& folder, int days) {
  const std::time_t now = GetCurrentTime();
  CFileFind finder;
  for (BOOL more = finder.FindFile(folder + "/tmp/*.txt"); more;) {
    more = finder.FindNextFile();
    if (finder.IsDirectory()) continue;
    std::time_t created;
    if (!finder.GetCreationTime(&created)) continue;
    if (created + static_cast<std::time_t>(days) * 86400 < now) {
      try {
        CFile::Remove(finder.GetFilePath());
      } catch (const CFileException& e) {
        OutputDebugString(std::string("PurgeOldTempFiles: ") + e.what() + "\n");
      }
    }
  }
}

void CLumivera2001App::FirstStartNotice() {
  if (TheProfileNames().GetFirstStartMarker() != 0) return;
  AfxMessageBox(IDS_FIRST_START, MB_ICONWARNING);
  StartProgram(CModulePath().GetModuleDir() + "/Traymate", {});
  // The notice and the tray manager's start belong to the first calendar start only.
  TheProfileNames().SetFirstStartMarker(1);
}

BOOL CLumivera2001App::InitCOM() { return TRUE; }

BOOL CLumivera2001App::InitMusic() {
  if (PrepareMusicPlayer()) return TRUE;
  AfxMessageBox(IDS_NO_MUSIC, MB_ICONWARNING);
  return FALSE;
}

HWND CLumivera2001App::FindNewMailListWindow() { return FindWindow(kDialogClassName, LoadString(IDS_NEWMAIL_CAPTION)); }

void CLumivera2001App::ShowTipsAtStartup() {
  // The start-up screen is suppressed for automation starts ("/Embedding", "-Automation").
  for (const std::string& a : m_arguments) {
    if (a.size() < 2 || (a[0] != '/' && a[0] != '-')) continue;
    const std::string_view word = std::string_view(a).substr(1);
    if (cp932::CompareNoCase(word, "Embedding") == 0 || cp932::CompareNoCase(word, "Automation") == 0) return;
  }
  CTipDlg tip;
  if (tip.GetShowAtStartup()) tip.DoModal();
}

BOOL CLumivera2001App::RunCalendar() {
  return Guarded("RunCalendar", IDS_SEM_CALENDAR, [this] {
    if (!FindNewMailListWindow()) ShowTipsAtStartup();
    if (!HasRetainedModeObject()) {
      AfxMessageBox(IDS_NO_DIRECTX, MB_ICONWARNING);
      return;
    }
    CLumivera2001Dlg dlg;
    AfxSetMainWnd(&dlg);
    dlg.DoModal();
    AfxSetMainWnd(nullptr);
  });
}

BOOL CLumivera2001App::RunSettingsOnly() {
  return Guarded("RunSettingsOnly", IDS_SEM_SETTINGS, [] {
    CControlPanelHostDlg host;
    AfxSetMainWnd(&host);
    host.DoModal();
    AfxSetMainWnd(nullptr);
  });
}

BOOL CLumivera2001App::RunMail(MailRun kind) {
  // The mail windows keep their auto flag: 1 for a scheduled check.
  const int autoFlag = kind == MailRun::kScheduled ? 1 : 0;
  return Guarded("RunMail", IDS_SEM_MAIL, [autoFlag] {
    {
      CMailHostDlg receive(autoFlag, 0);
      receive.DoModal();
    }
    CMailHostDlg list(autoFlag, 1);
    list.DoModal();
  });
}

BOOL CLumivera2001App::RunNewMailList() {
  return Guarded("RunNewMailList", IDS_SEM_MAIL, [] {
    CMailHostDlg list(0, 1);
    list.DoModal();
  });
}
