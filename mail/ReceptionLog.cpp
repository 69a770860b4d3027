/*
 * Turns the result and progress codes of a mail check into text, and appends time-stamped lines to
 * one log file per day. Append builds the path and the line from a single clock reading and opens
 * and closes the file on each call, so nothing is held between calls. The text functions only
 * return strings and write nothing.
 */
#include "mail/ReceptionLog.h"

#include <cstdio>

#include "mail/Pop3.h"
#include "platform/Cp932.h"
#include "platform/File.h"
#include "platform/Resources.h"
#include "platform/Timing.h"
#include "shared/ModulePath.h"

namespace reception_log {

// tm_year counts from 1900 and tm_mon from 0: 7 March 2024 (124, 2, 7) gives "/tmp/20240307.txt".
std::string LogPath(const std::string& programDir, const std::tm& t) {
  char name[64];
  std::snprintf(name, sizeof name, "/tmp/%04d%02d%02d.txt", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  return programDir + name;
}

std::string LogLine(const std::tm& t, const std::string& text) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d ", t.tm_hour, t.tm_min, t.tm_sec);
  return stamp + text + "\r\n";
}

bool Append(const std::string& text) {
  // Two readings around midnight could put a 00:00:00 line into the previous day's file.
  const std::time_t now = GetCurrentTime();  // taken once for the name and the line
  std::tm local{};
  localtime_r(&now, &local);
  CFile file;
  if (!file.Open(LogPath(CModulePath().GetModuleDir(), local),
                 CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite))
    return false;
  try {
    const std::string line = LogLine(local, text);
    // modeNoTruncate keeps the earlier lines, but writing would start at the front and overwrite
    // them.
    file.SeekToEnd();
    file.Write(line.data(), static_cast<UINT>(line.size()));
    file.Close();
  } catch (const CFileException&) {
    file.Abort();
    return false;
  }
  return true;
}

std::string ResultText(int result, unsigned newMails, unsigned total) {
  switch (result) {
    case CPop3::kResultAborted:
      return CP932(" ユーザ操作による中断");
    case CPop3::kResultFailed:
      return CP932(" アクセスできません");
    case CPop3::kResultDone: {
      char counts[64];
      std::snprintf(counts, sizeof counts, CP932(" 新着(%d)/合計(%d)").c_str(), static_cast<int>(newMails),
                    static_cast<int>(total));
      return CP932(" ダウンロード完了") + counts;
    }
    case CPop3::kResultTimeout:
      return CP932(" タイムアウト");
    case CPop3::kResultApopFailed:
      return CP932(" APOPコマンド失敗");
    default:
      // Codes without a text, such as kResultNone, give an empty string.
      return {};
  }
}

std::string ProgressText(int code) {
  // Codes 0 to 8 map straight to strings 5000 to 5008; the later ones are out of step, as 9 takes
  // 5011 while 10 takes 5009.
  if (code >= 0 && code <= 8) return LoadString(5000 + static_cast<unsigned>(code));
  switch (code) {
    case CPop3::kProgressApop:
      return LoadString(5011);
    case CPop3::kProgressDone:
      return LoadString(5009);
    case CPop3::kProgressLookup:
      return LoadString(5010);
    default:
      return {};
  }
}

}  // namespace reception_log
