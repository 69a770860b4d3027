#pragma once
// Turns the stored mails of every profile that are older than a number of days
// into saved-mail text files in the profile's "OldMail" folder (or deletes them),
// reporting its progress to a window and handling the thread's waiting messages
// before every file, so the windows stay responsive. A stored mail is deleted only
// after its text was written completely and is on disk.
#include <chrono>
#include <functional>
#include <string>

#include "platform/WinTypes.h"
#include "shared/account/AccountList.h"

class CWnd;

class COldMailCleaner {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  explicit COldMailCleaner(CWnd* progressWindow);
  virtual ~COldMailCleaner() = default;

  void Load();
  void CleanAll(int days, bool saveAsText);
  void CleanFolder(const std::string& mailFolder, int days, bool saveAsText);
  bool SaveMailAsText(const std::string& oldMailFolder, const std::string& mailPath);

  // Tests set the time that "now" is.
  void SetClock(Clock clock) { m_clock = std::move(clock); }
  const std::string& GetDataFolder() const { return m_dataFolder; }

 private:
  HWND m_progress;
  CAccountList m_accounts;
  std::string m_dataFolder;
  Clock m_clock;
};
