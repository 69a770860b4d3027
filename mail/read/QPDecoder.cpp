/*
 * Decodes quoted-printable text line by line and keeps no state between calls: a soft break is
 * joined simply by leaving out the CR LF.
 */
#include "mail/read/QPDecoder.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string CQPDecoder::DecodeLine(std::string_view line) const {
  const bool soft = !line.empty() && line.back() == '=';
  if (soft) line.remove_suffix(1);
  std::string out;
  out.reserve(line.size() + 2);
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == '=' && line.size() - i >= 3) {
      const int hi = HexValue(line[i + 1]), lo = HexValue(line[i + 2]);
      // "=3D" gives 3 * 16 + 13 = 61, the character "=". The OR is zero only when both digits are
      // 0.
      if (hi >= 0 && lo >= 0 && (hi | lo) != 0) out.push_back(static_cast<char>(hi * 16 + lo));
      i += 3;
    } else {
      if (line[i] != '\0') out.push_back(line[i]);
      ++i;
    }
  }
  if (!soft) out.append("\r\n");
  return out;
}
