#pragma once
// The application object of the main program: prepares the process and makes one
// of four runs, each guarded by a named semaphore and run as modal dialogs from the
// start-up itself. The start-up always reports failure, so the process never enters
// an application message loop: when the run's last dialog has closed, it ends.
#include <ctime>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

class CWnd;

class CLumivera2001App {
 public:
  // arguments: the command-line arguments after the program name.
  BOOL InitInstance(const std::vector<std::string>& arguments);

  BOOL RunCalendar();
  BOOL RunSettingsOnly();
  // A mail check asked for by the user, or one started by the schedule (quiet).
  enum class MailRun { kOnDemand, kScheduled };
  BOOL RunMail(MailRun kind);
  BOOL RunNewMailList();

  BOOL InitCOM();
  BOOL InitMusic();
  void PurgeOldTempFiles(const std::string& folder, int days);
  HWND FindNewMailListWindow();
  void ShowTipsAtStartup();

  // The start-up steps that need no window, in their order; exposed for tests.
  BOOL CheckExecutableName();
  void MoveShippedDatabase(const std::string& folder);
  void FirstStartNotice();

  // The process's exit status: non-zero when the start-up had to refuse the run.
  int ExitCode() const { return m_exitCode; }

 private:
  std::vector<std::string> m_arguments;
  int m_exitCode = 0;
};

extern CLumivera2001App theApp;
