#include "platform/Cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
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

}  // namespace

std::string_view CutAtCharBoundary(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = CharLength(text, i);
    if (i + n > maxBytes) break;
    i += n;
  }
  return text.substr(0, i);
}

std::string ToUtf8(std::string_view s) {
  if (IsAscii(s)) return std::string(s);
  return ToUtf8Converter().Convert(s, true);
}

std::string FromUtf8(std::string_view s) {
  if (IsAscii(s)) return std::string(s);
  return FromUtf8Converter().Convert(s, false);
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

namespace {
unsigned char FoldAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
}  // namespace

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
    if (n == 1) out[i] = static_cast<char>(FoldAscii(static_cast<unsigned char>(out[i])));
    i += n;
  }
  return out;
}

}  // namespace cp932
