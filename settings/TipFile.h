#pragma once
// The tip file as the tip of the day reads it: text lines (CR LF read as one line
// end) of at most 999 characters at a time, a longer line going on as the next
// one. A tip is a line whose first character is not a blank, a tab, a line end or
// ";". Positions are byte offsets in the file.
#include <ctime>
#include <cstdint>
#include <string>

class CTipFile {
 public:
  static constexpr std::size_t kLineBuffer = 1000;

  // Reads the file (CP932 path); false when it does not open.
  bool Open(const std::string& path);
  bool IsOpen() const { return m_open; }
  // false for a position that cannot be sought to (before the start). A position
  // beyond the end is allowed: the next search wraps to the start.
  bool Seek(std::int64_t position);
  std::int64_t GetPosition() const { return static_cast<std::int64_t>(m_pos); }
  // The next tip from the current position, with its line end; at the end of the
  // file the search starts again at the beginning, once. Empty when the file has
  // no tip at all.
  std::string NextTip();

  // A line read from the current position (with its "\n" when it ended); false at
  // the end of the file.
  bool ReadLine(std::string* line);
  static bool IsTipLine(const std::string& line);

 private:
  std::string m_bytes;
  std::size_t m_pos = 0;
  bool m_open = false;
};

// The calendar time as the runtime library's ctime writes it, with a two-digit
// day and no line end: "Wed Jan 02 02:03:55 1980".
std::string CtimeText(std::time_t t);
