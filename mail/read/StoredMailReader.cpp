#include "mail/read/StoredMailReader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kChunk = 64 * 1024;

// A zero byte is no text in any of a mail's encodings, and every reader of a line
// would stop at it: it is dropped here, where the stored bytes become lines. The
// line's bytes are consumed, so they are compacted where they lie.
std::string_view WithoutNul(char* line, std::size_t size) {
  if (!std::memchr(line, '\0', size)) return {line, size};
  char* end = std::remove(line, line + size, '\0');
  return {line, static_cast<std::size_t>(end - line)};
}

}  // namespace

bool CStoredMailReader::Open(const std::string& path) {
  m_buf.clear();
  m_pos = m_scan = 0;
  m_eof = false;
  if (m_file.IsOpen()) m_file.Abort();
  return m_file.Open(path, CFile::modeRead | CFile::shareDenyNone) != FALSE;
}

bool CStoredMailReader::Fill() {
  if (m_eof) return false;
  if (m_pos > 0) {
    m_buf.erase(0, m_pos);
    // m_scan is relative to the buffer start and moves with it; m_scan >= m_pos keeps the
    // subtraction from wrapping.
    m_scan -= m_pos;
    m_pos = 0;
  }
  const std::size_t old = m_buf.size();
  m_buf.resize(old + kChunk);
  const UINT got = m_file.Read(m_buf.data() + old, kChunk);
  m_buf.resize(old + got);
  if (got == 0) m_eof = true;
  return got > 0;
}

bool CStoredMailReader::ReadLine(std::string_view* line) {
  for (;;) {
    const char* base = m_buf.data();
    const std::size_t size = m_buf.size();
    std::size_t i = m_scan;
    while (i + 1 < size) {
      const void* cr = std::memchr(base + i, '\r', size - 1 - i);
      if (!cr) {
        i = size - 1;
        break;
      }
      i = static_cast<std::size_t>(static_cast<const char*>(cr) - base);
      if (base[i + 1] == '\n') {
        *line = WithoutNul(m_buf.data() + m_pos, i - m_pos);
        m_pos = m_scan = i + 2;
        return true;
      }
      ++i;
    }
    m_scan = i < m_pos ? m_pos : i;
    if (!Fill()) return false;
  }
}
