#pragma once
// Helpers of the tray manager's tests: a stand-in program folder whose
// "Lumivera2001" is a script recording its arguments, and stand-in calendar windows
// in other processes.
#include <QProcess>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace traytest {

// A program folder (its name holds a blank) with a recording "Lumivera2001"; the
// tray manager is taken to run from it.
class StandInFolder {
 public:
  StandInFolder();
  ~StandInFolder();
  const std::string& Dir() const { return m_dir; }
  // The argument lists of the starts so far, each as "<count>:<arg>|<arg>...".
  std::vector<std::string> Starts() const;
  // Waits until `count` starts were recorded (the starts are not waited for).
  std::vector<std::string> WaitForStarts(std::size_t count, int timeoutMs = 10000) const;

 private:
  std::string m_dir;
};

// A calendar window in another process answering the version query with `answer`
// ("hang": not within the sender's patience).
class CalendarPeer {
 public:
  explicit CalendarPeer(const std::string& answer, const std::string& folder = ".");
  ~CalendarPeer();
  HWND Window() const { return m_window; }

 private:
  std::unique_ptr<QProcess> m_process;
  HWND m_window = nullptr;
};

// A new mail profile in the account store; its mail folder, with "OldMail" made
// unless told otherwise.
std::string AddProfile(const std::string& nameUtf8, bool withOldMail = true);

// Handles events until the condition holds or the time is up.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

}  // namespace traytest
