#include "platform/Cp932.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "platform/Utf8Unit.h"

namespace cp932 {
namespace {

// iconv descriptors are not thread-safe: one pair per thread.
class Converter {
 public:
  Converter(const char* to, const char* from, std::string_view replacement)
      : cd_(iconv_open(to, from)), replacement_(replacement) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv CP932 unavailable");
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  std::string Convert(std::string_view in, bool inputIsCp932) {
    std::string out;
    out.reserve(in.size() * 3 / 2 + 8);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buf[1024];
    while (srcLeft > 0) {
      char* dst = buf;
      size_t dstLeft = sizeof buf;
      size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buf, dst - buf);
      if (r == static_cast<size_t>(-1)) {
        if (errno == E2BIG) continue;
        // An undecodable or incomplete character: replace it and go on.
        size_t skip = 1;
        if (inputIsCp932) {
          if (IsLeadByte(static_cast<unsigned char>(*src)) && srcLeft >= 2) skip = 2;
        } else {
          // A character the target lacks goes whole; a malformed sequence only as
          // far as it is malformed.
          skip = Utf8UnitAt(std::string_view(src, srcLeft)).length;
        }
        src += skip;
        srcLeft -= skip;
        out.append(replacement_);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }

 private:
  iconv_t cd_;
  std::string replacement_;
};

// Built at a thread's first non-ASCII conversion. If the constructor throws, the next call tries
// again.
Converter& ToUtf8Converter() {
  thread_local Converter c("UTF-8", "CP932", "\xEF\xBF\xBD");
  return c;
}
Converter& FromUtf8Converter() {
  thread_local Converter c("CP932", "UTF-8", "?");
  return c;
}
Converter& FromUtf8GetaConverter() {
  thread_local Converter c("CP932", "UTF-8", "\x81\xAC");
  return c;
}

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Stand-ins. The user-defined area of CP932 holds U+E000.. as F040.., 188
// characters per lead byte (trail bytes 0x40-0x7E and 0x80-0xFC). A UTF-8 byte b
// (0x80..0xFF) that CP932 cannot carry travels as U+E000 + b, i.e. F0C1..F184.
constexpr unsigned kStandInFirst = 0x80;
constexpr unsigned kTrailsPerLead = 188;

void AppendStandIn(std::string* out, unsigned char byte) {
  const unsigned index = byte;
  const unsigned lead = 0xF0 + index / kTrailsPerLead;
  const unsigned t = index % kTrailsPerLead;
  const unsigned trail = t < 63 ? 0x40 + t : 0x80 + (t - 63);
  out->push_back(static_cast<char>(lead));
  out->push_back(static_cast<char>(trail));
}

void AppendStandIns(std::string* out, std::string_view utf8Bytes) {
  for (char b : utf8Bytes) AppendStandIn(out, static_cast<unsigned char>(b));
}

// The UTF-8 byte that the two-byte CP932 character at text[i] stands for, or -1.
int StandInByte(std::string_view text, std::size_t i) {
  if (CharLength(text, i) != 2) return -1;
  const unsigned char lead = static_cast<unsigned char>(text[i]), trail = static_cast<unsigned char>(text[i + 1]);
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
  return (index >= kStandInFirst && index <= 0xFF) ? static_cast<int>(index) : -1;
}

// Length of the well-formed UTF-8 sequence at s[i], or 0.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  const Utf8Unit unit = Utf8UnitAt(s.substr(i));
  return unit.complete ? unit.length : 0;
}

// U+E080..U+E0FF (EE 82 80 .. EE 83 BF): CP932 would give them the stand-ins' own
// codes, so they travel as stand-ins themselves.
bool IsStandInCodePoint(std::string_view seq) {
  return seq.size() == 3 && static_cast<unsigned char>(seq[0]) == 0xEE &&
         (static_cast<unsigned char>(seq[1]) == 0x82 || static_cast<unsigned char>(seq[1]) == 0x83);
}

bool HoldsStandInCodePoint(std::string_view s) {
  return s.find("\xEE\x82") != std::string_view::npos || s.find("\xEE\x83") != std::string_view::npos;
}

// The byte that a stand-in code point (U+E000 + byte) stands for.
unsigned char StandInCodePointByte(std::string_view seq) {
  return static_cast<unsigned char>(((static_cast<unsigned char>(seq[1]) & 0x03) << 6) |
                                    (static_cast<unsigned char>(seq[2]) & 0x3F));
}

// The CP932 code of one well-formed non-ASCII UTF-8 character, or empty when the
// code page lacks it.
std::string CodeOf(std::string_view seq) {
  if (IsStandInCodePoint(seq)) return {};
  std::string cp = FromUtf8Converter().Convert(seq, false);
  return cp == "?" ? std::string() : cp;
}

// Stores written before stand-ins were turned back into real characters at the
// edges hold them as code points (a path under /home/josé as "jos" U+E0C3 U+E0A9).
// A run of stand-in code points whose bytes spell one character that CP932 lacks
// is read as that character, so such a value names what it named when it was
// written. The number of code points of that run at s[i], or 0.
std::size_t LegacyStandInsAt(std::string_view s, std::size_t i) {
  std::string bytes;
  for (std::size_t k = i; k + 3 <= s.size() && bytes.size() < 4 && IsStandInCodePoint(s.substr(k, 3)); k += 3)
    bytes.push_back(static_cast<char>(StandInCodePointByte(s.substr(k, 3))));
  if (bytes.empty()) return 0;
  const Utf8Unit unit = Utf8UnitAt(bytes);
  if (!unit.complete || unit.length < 2) return 0;
  return CodeOf(std::string_view(bytes).substr(0, unit.length)).empty() ? unit.length : 0;
}

// The whole text in one conversion, or nothing when some character did not convert
// (the converter writes '?' for it; a '?' is never part of a two-byte code).
std::optional<std::string> ConvertWhole(std::string_view utf8) {
  if (HoldsStandInCodePoint(utf8)) return std::nullopt;
  std::string out = FromUtf8Converter().Convert(utf8, false);
  const auto marks = [](std::string_view t) { return std::count(t.begin(), t.end(), '?'); };
  if (marks(out) != marks(utf8)) return std::nullopt;
  return out;
}

// Character by character; keep(seq, code) tells whether a character CP932 has may
// take its code.
template <class Keep>
std::string FromUtf8ByCharacter(std::string_view s, Keep keep, bool readLegacyStandIns) {
  std::string out;
  out.reserve(s.size() + 8);
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    const std::size_t n = Utf8SequenceLength(s, i);
    if (n == 0) {  // not UTF-8 at all: the byte itself
      AppendStandIn(&out, c);
      ++i;
      continue;
    }
    const std::string_view seq = s.substr(i, n);
    if (const std::size_t legacy = readLegacyStandIns ? LegacyStandInsAt(s, i) : 0) {
      for (std::size_t k = 0; k < legacy; ++k) AppendStandIn(&out, StandInCodePointByte(s.substr(i + 3 * k, 3)));
      i += 3 * legacy;
      continue;
    }
    const std::string code = CodeOf(seq);
    if (!code.empty() && keep(seq, code)) {
      out += code;
    } else {
      AppendStandIns(&out, seq);
    }
    i += n;
  }
  return out;
}

}  // namespace

std::string_view CutAtCharBoundary(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = CharLength(text, i);
    // The stand-ins of one character go together: their continuation bytes follow.
    if (StandInByte(text, i) >= 0xC0)
      while (i + n < text.size() && StandInByte(text, i + n) >= 0x80 && StandInByte(text, i + n) < 0xC0) n += 2;
    if (i + n > maxBytes) break;
    i += n;
  }
  return text.substr(0, i);
}

std::string ToUtf8(std::string_view s) {
  if (IsAscii(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() * 3 / 2 + 8);
  std::size_t runStart = 0;  // text not yet converted, without stand-ins
  for (std::size_t i = 0; i < s.size(); i += CharLength(s, i)) {
    const int byte = StandInByte(s, i);
    if (byte < 0) continue;
    if (i > runStart) out += ToUtf8Converter().Convert(s.substr(runStart, i - runStart), true);
    out.push_back(static_cast<char>(byte));
    runStart = i + 2;
  }
  if (runStart < s.size()) out += ToUtf8Converter().Convert(s.substr(runStart), true);
  return out;
}

std::string FromUtf8(std::string_view s) {
  if (IsAscii(s)) return std::string(s);
  if (auto whole = ConvertWhole(s)) return *whole;
  return FromUtf8ByCharacter(
      s, [](std::string_view, const std::string&) { return true; }, true);
}

std::string FromUtf8Exact(std::string_view s) {
  if (IsAscii(s)) return std::string(s);
  // CP932 maps several characters to one code: only a code that gives the same
  // character back names it.
  return FromUtf8ByCharacter(
      s, [](std::string_view seq, const std::string& code) { return ToUtf8Converter().Convert(code, true) == seq; },
      false);
}

std::string FromUtf8WithGeta(std::string_view s) {
  if (IsAscii(s)) return std::string(s);
  return FromUtf8GetaConverter().Convert(s, false);
}

QString ToQString(std::string_view s) {
  if (IsAscii(s)) return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
  std::string u = ToUtf8(s);
  return QString::fromUtf8(u.data(), static_cast<qsizetype>(u.size()));
}

std::string FromQString(const QString& text) {
  QByteArray u = text.toUtf8();
  return FromUtf8(std::string_view(u.constData(), static_cast<size_t>(u.size())));
}

std::vector<std::string> CharsOutsideCodePage(std::string_view text) {
  std::vector<std::string> found;
  std::string run;  // UTF-8 bytes of consecutive stand-ins
  const auto flush = [&found, &run] {
    for (std::size_t i = 0; i < run.size();) {
      const std::size_t n = std::max<std::size_t>(1, Utf8SequenceLength(run, i));
      std::string one;
      AppendStandIns(&one, std::string_view(run).substr(i, n));
      if (std::find(found.begin(), found.end(), one) == found.end()) found.push_back(one);
      i += n;
    }
    run.clear();
  };
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
    const int byte = StandInByte(text, i);
    if (byte >= 0) {
      run.push_back(static_cast<char>(byte));
    } else if (!run.empty()) {
      flush();
    }
  }
  flush();
  return found;
}

namespace {
unsigned char FoldAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
}  // namespace

// Orders by byte value after folding to upper case, so "a" (as 0x41) sorts before "_" (0x5F). When
// one text is a prefix of the other, the shorter comes first.
int CompareNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    std::size_t na = CharLength(a, i), nb = CharLength(b, j);
    unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
    if (na == 1) ca = FoldAscii(ca);
    if (nb == 1) cb = FoldAscii(cb);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (na == 2 && nb == 2) {
      unsigned char ta = static_cast<unsigned char>(a[i + 1]), tb = static_cast<unsigned char>(b[j + 1]);
      if (ta != tb) return ta < tb ? -1 : 1;
    } else if (na != nb) {
      // The first bytes are equal but the lengths differ: one text ends in a lone lead byte where
      // the other has a whole character. The lone byte sorts first.
      return na < nb ? -1 : 1;
    }
    i += na;
    j += nb;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

std::string ToUpperAscii(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size();) {
    std::size_t n = CharLength(out, i);
    // Trail bytes from 0x61 to 0x7A look like lower-case letters; folding them would turn the
    // character into another one.
    if (n == 1) out[i] = static_cast<char>(FoldAscii(static_cast<unsigned char>(out[i])));
    i += n;
  }
  return out;
}

}  // namespace cp932
