#include "mail/read/Utf8Decoder.h"

#include "platform/Cp932.h"
#include "platform/Utf8Unit.h"

namespace {

bool IsContinuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

// Where a character that the end of text cuts short starts (text.size() when the
// text ends on a whole character or on malformed bytes, which convert now).
std::size_t IncompleteTail(std::string_view text) {
  const std::size_t n = text.size();
  for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
    if (IsContinuation(static_cast<unsigned char>(text[n - back]))) continue;
    return Utf8UnitAt(text.substr(n - back)).truncated ? n - back : n;
  }
  return n;
}

}  // namespace

std::string CUtf8Decoder::Decode(std::string_view input) {
  std::string work;
  std::string_view text = input;
  if (!m_pending.empty()) {
    work = m_pending;
    work.append(input);
    text = work;
  }
  const std::size_t complete = IncompleteTail(text);
  std::string out = cp932::FromUtf8WithGeta(text.substr(0, complete));
  m_pending.assign(text.substr(complete));
  return out;
}

std::string CUtf8Decoder::Flush() {
  if (m_pending.empty()) return {};
  m_pending.clear();
  return "\x81\xAC";
}
