#include "platform/FsPath.h"

#include "platform/Cp932.h"

namespace fsys {
namespace {

// The user-defined area of CP932 holds U+E000.. as F040.., 188 characters per lead
// byte (trail bytes 0x40-0x7E and 0x80-0xFC). A byte b of the file system travels as
// U+E000 + b.
constexpr unsigned kEscapeFirst = 0x80;
constexpr unsigned kTrailsPerLead = 188;

void AppendEscape(std::string* out, unsigned char byte) {
  const unsigned index = byte;  // U+E000 + byte
  const unsigned lead = 0xF0 + index / kTrailsPerLead;
  const unsigned t = index % kTrailsPerLead;
  const unsigned trail = t < 63 ? 0x40 + t : 0x80 + (t - 63);
  out->push_back(static_cast<char>(lead));
  out->push_back(static_cast<char>(trail));
}

// The file-system byte that a two-byte CP932 character stands for, or -1.
int EscapedByte(unsigned char lead, unsigned char trail) {
  if (lead != 0xF0 && lead != 0xF1) return -1;
  unsigned t;
  if (trail >= 0x40 && trail <= 0x7E) {
    t = trail - 0x40u;
  } else if (trail >= 0x80 && trail <= 0xFC) {
    t = trail - 0x80u + 63;
  } else {
    return -1;
  }
  const unsigned index = (lead - 0xF0u) * kTrailsPerLead + t;
  return (index >= kEscapeFirst && index <= 0xFF) ? static_cast<int>(index) : -1;
}

// Length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  std::size_t n;
  unsigned cp;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  if ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
    return 0;
  return n;
}

bool IsEscapeCodePoint(std::string_view seq) {
  // U+E080..U+E0FF is EE 82 80 .. EE 83 BF.
  return seq.size() == 3 && static_cast<unsigned char>(seq[0]) == 0xEE &&
         (static_cast<unsigned char>(seq[1]) == 0x82 || static_cast<unsigned char>(seq[1]) == 0x83);
}

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

std::string FromFsPath(std::string_view p) {
  if (IsAscii(p)) return std::string(p);
  std::string out;
  out.reserve(p.size() + 8);
  for (std::size_t i = 0; i < p.size();) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    const std::size_t n = Utf8SequenceLength(p, i);
    if (n == 0) {  // not UTF-8 at all: the byte itself
      AppendEscape(&out, c);
      ++i;
      continue;
    }
    const std::string_view seq = p.substr(i, n);
    // A character CP932 holds only if it comes back the same (CP932 maps several
    // Unicode characters to one code), and never one of the escapes themselves.
    std::string cp = IsEscapeCodePoint(seq) ? std::string() : cp932::FromUtf8(seq);
    if (!cp.empty() && cp != "?" && cp932::ToUtf8(cp) == seq) {
      out += cp;
    } else {
      for (char b : seq) AppendEscape(&out, static_cast<unsigned char>(b));
    }
    i += n;
  }
  return out;
}

std::string ToFsPath(std::string_view p) {
  if (IsAscii(p)) return std::string(p);
  std::string out;
  out.reserve(p.size() * 3 / 2 + 8);
  std::size_t runStart = 0;  // text not yet converted, without escapes
  for (std::size_t i = 0; i < p.size();) {
    const std::size_t n = cp932::CharLength(p, i);
    if (n == 2) {
      const int byte = EscapedByte(static_cast<unsigned char>(p[i]), static_cast<unsigned char>(p[i + 1]));
      if (byte >= 0) {
        out += cp932::ToUtf8(p.substr(runStart, i - runStart));
        out.push_back(static_cast<char>(byte));
        runStart = i + 2;
      }
    }
    i += n;
  }
  out += cp932::ToUtf8(p.substr(runStart));
  return out;
}

}  // namespace fsys
