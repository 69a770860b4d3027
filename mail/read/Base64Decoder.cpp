#include "mail/read/Base64Decoder.h"

#include <vector>

int CBase64Decoder::DecodeChar(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  if (c == '=') return -1;
  return -2;
}

int CBase64Decoder::Decode(const unsigned char* source, int length, unsigned char* dest, int capacity) {
  int written = 0;
  for (int i = 0; i < length; ++i) {
    if (DecodeChar(source[i]) == -2) continue;
    m_group[m_count++] = source[i];
    if (m_count < 4) continue;
    m_count = 0;
    // A pad in the first or second place leaves no byte to make: the group ends
    // with nothing, and like any pad it ends this call.
    if (m_group[0] == '=' || m_group[1] == '=') return written;
    const int a = DecodeChar(m_group[0]), b = DecodeChar(m_group[1]);
    if (written == capacity) return -1;
    dest[written++] = static_cast<unsigned char>(a * 4 + b / 16);
    if (written == capacity) return -1;
    if (m_group[2] == '=') return written;
    const int c = DecodeChar(m_group[2]);
    dest[written++] = static_cast<unsigned char>((b % 16) * 16 + c / 4);
    if (written == capacity) return -1;
    if (m_group[3] == '=') return written;
    const int d = DecodeChar(m_group[3]);
    dest[written++] = static_cast<unsigned char>((c % 4) * 64 + d);
    // Output that reaches the capacity is reported at once, after any byte.
    if (written == capacity) return -1;
  }
  return written;
}

std::string CBase64Decoder::DecodeString(std::string_view text) {
  // Room for every byte the text and a carried group can give, plus one so that the
  // output never reaches the capacity.
  const int capacity = static_cast<int>(text.size() / 4 * 3 + 8);
  std::string out(static_cast<std::size_t>(capacity), '\0');
  const int n = Decode(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()),
                       reinterpret_cast<unsigned char*>(out.data()), capacity);
  out.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
  const auto zero = out.find('\0');
  if (zero != std::string::npos) out.resize(zero);
  return out;
}
