/*
 * Reads a log line by line through a small fixed buffer, and finds today's log from the local date
 * and the module folder. ReadLines keeps its own file position, because a read usually runs past
 * the line's end.
 */
#include "settings/ReceptionLogLines.h"

#include <ctime>
#include <string_view>

#include "mail/ReceptionLog.h"
#include "platform/File.h"
#include "platform/Timing.h"
#include "shared/ModulePath.h"

namespace reception_log {

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::typeBinary)) return lines;
  try {
    std::uint64_t position = 0;
    char buffer[255];
    for (;;) {
      // Goes back to the start of the next line: with "ab\r\ncd\r\n" the first end is 2, so the
      // next read starts at 4.
      file.Seek(static_cast<std::int64_t>(position), CFile::begin);
      const UINT got = file.Read(buffer, sizeof buffer);
      if (got == 0) break;
      const std::string_view chunk(buffer, got);
      const std::size_t end = chunk.find("\r\n");
      if (end == std::string_view::npos) break;
      // Copied out, since the next read overwrites the buffer.
      lines.emplace_back(chunk.substr(0, end));
      position += end + 2;
    }
  } catch (const CFileException&) {
    // The lines read so far stay.
  }
  file.Abort();
  return lines;
}

std::string TodaysLogPath() {
  const std::time_t now = GetCurrentTime();
  std::tm local{};
  localtime_r(&now, &local);
  return LogPath(CModulePath().GetModuleDir(), local);
}

}  // namespace reception_log
