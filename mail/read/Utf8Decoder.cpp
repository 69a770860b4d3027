#include "mail/read/Utf8Decoder.h"

#include "platform/Cp932.h"

namespace {

// Length of the sequence that a lead byte starts; 0 for a continuation byte, 1 for
// a byte that is no lead byte at all.
std::size_t SequenceLength(unsigned char c) {
  if (c < 0x80) return 1;
  if (c < 0xC0) return 0;
  if (c < 0xE0) return 2;
  if (c < 0xF0) return 3;
  if (c < 0xF8) return 4;
  return 1;
}

// Where an incomplete character at the end of text starts (text.size() when the
// text ends complete).
std::size_t IncompleteTail(std::string_view text) {
  const std::size_t n = text.size();
  for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
    const auto c = static_cast<unsigned char>(text[n - back]);
    const std::size_t len = SequenceLength(c);
    if (len == 0) continue;  // a continuation byte: look further back
    return len > back ? n - back : n;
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
