/*
 * Walks the input once, switching between one-byte and two-byte mode at escape sequences and
 * turning each pair into two output bytes. Mode and a lone first byte outlive the call, so a
 * caller starting unrelated text must call Reset first.
 */
#include "mail/read/JisDecoder.h"

namespace {

constexpr unsigned char kEsc = 0x1B;

bool InJisRange(unsigned char c) { return c >= 0x21 && c <= 0x7E; }

}  // namespace

void CJisDecoder::Reset() {
  m_twoByte = false;
  m_hasPending = false;
  m_pending = 0;
}

std::string CJisDecoder::Decode(std::string_view input) {
  std::string work;
  std::string_view text = input;
  if (m_hasPending) {
    work.reserve(input.size() + 1);
    work.push_back(static_cast<char>(m_pending));
    work.append(input);
    // The view now points into work, which therefore has to live until the loop ends.
    text = work;
    m_hasPending = false;
  }
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == kEsc && n - i >= 3) {
      const char a = text[i + 1], b = text[i + 2];
      if (a == '$' && (b == 'B' || b == '@')) {
        m_twoByte = true;
        i += 3;
        continue;
      }
      if (a == '(' && (b == 'B' || b == 'J')) {
        m_twoByte = false;
        i += 3;
        continue;
      }
    }
    if (!m_twoByte) {
      // A zero byte would end the system's texts: it is never part of a result.
      if (c != 0) out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    if (n - i < 2) {
      m_pending = c;
      m_hasPending = true;
      break;
    }
    const auto j1 = c, j2 = static_cast<unsigned char>(text[i + 1]);
    i += 2;
    // A pair with either byte outside 0x21..0x7E is dropped whole.
    if (!InJisRange(j1) || !InJisRange(j2)) continue;
    // Two rows share one lead byte: the pair 24 22 gives (0x24 - 0x21) / 2 + 0x81 = 0x82 and, its
    // row being even, 0x22 + 0x7E = 0xA0.
    int s1 = (j1 - 0x21) / 2 + 0x81;
    if (s1 > 0x9F) s1 += 0x40;
    int s2;
    if (j1 & 1)
      s2 = j2 <= 0x5F ? j2 + 0x1F : j2 + 0x20;
    else
      s2 = j2 + 0x7E;
    out.push_back(static_cast<char>(s1));
    out.push_back(static_cast<char>(s2));
  }
  return out;
}
