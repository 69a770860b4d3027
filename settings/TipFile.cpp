/*
 * Holds the whole file in memory and walks it by byte offset. Open loads it and resets the offset,
 * Seek moves it, and NextTip calls ReadLine until IsTipLine accepts a line. The offset then left
 * behind is where the following search begins.
 */
#include "settings/TipFile.h"

#include <cstdio>

#include "platform/FileSystem.h"

bool CTipFile::Open(const std::string& path) {
  auto bytes = fsys::ReadWholeFile(path);
  m_open = bytes.has_value() && !fsys::IsDirectory(path);
  m_bytes = m_open ? std::move(*bytes) : std::string();
  m_pos = 0;
  return m_open;
}

bool CTipFile::Seek(std::int64_t position) {
  if (!m_open || position < 0) return false;
  m_pos = static_cast<std::size_t>(position);
  return true;
}

bool CTipFile::ReadLine(std::string* line) {
  line->clear();
  if (m_pos >= m_bytes.size()) return false;
  // A line of 1500 characters comes as 999 and then the remaining 501, and the second piece is
  // judged as a line of its own.
  while (m_pos < m_bytes.size() && line->size() < kLineBuffer - 1) {
    const char c = m_bytes[m_pos];
    if (c == '\r' && m_pos + 1 < m_bytes.size() && m_bytes[m_pos + 1] == '\n') {
      m_pos += 2;
      *line += '\n';
      break;
    }
    ++m_pos;
    *line += c;
    if (c == '\n') break;
  }
  return true;
}

bool CTipFile::IsTipLine(const std::string& line) {
  if (line.empty()) return false;
  const char c = line[0];
  return c != ' ' && c != '\t' && c != '\n' && c != ';';
}

std::string CTipFile::NextTip() {
  if (!m_open) return {};
  std::string line;
  // The second pass runs from the start to the end, so a file with a single tip gives that tip
  // again.
  for (int pass = 0; pass < 2; ++pass) {
    while (ReadLine(&line))
      if (IsTipLine(line)) return line;
    if (pass == 0) m_pos = 0;  // from the start again, once
  }
  return {};
}

std::string CtimeText(std::time_t t) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm local{};
  localtime_r(&t, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %d", kDays[local.tm_wday % 7], kMonths[local.tm_mon % 12],
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
  return text;
}
