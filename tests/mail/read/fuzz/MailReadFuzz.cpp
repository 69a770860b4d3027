// libFuzzer driver for the mail decoders and the header reader: any bytes, cut
// into calls and lines at places the input itself chooses, must decode without a
// fault, never write past a destination, and never give a zero byte where the
// system's texts cannot hold one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "mail/read/Base64Decoder.h"
#include "mail/read/JisDecoder.h"
#include "mail/read/MailBodyDecoder.h"
#include "mail/read/MailHeader.h"
#include "mail/read/QPDecoder.h"
#include "mail/read/Utf8Decoder.h"

namespace {

void Require(bool ok) {
  if (!ok) __builtin_trap();
}

bool HasZero(std::string_view s) { return s.find('\0') != std::string_view::npos; }

// Pieces of `step` bytes (at least 1).
template <class F>
void InPieces(std::string_view text, std::size_t step, F&& f) {
  if (step == 0) step = 1;
  for (std::size_t i = 0; i < text.size(); i += step) f(text.substr(i, step));
}

// Lines split at CR LF, as a stored mail gives them.
template <class F>
void Lines(std::string_view text, F&& f) {
  std::size_t start = 0;
  for (;;) {
    const auto crlf = text.find("\r\n", start);
    if (crlf == std::string_view::npos) break;
    f(text.substr(start, crlf - start));
    start = crlf + 2;
  }
  if (start < text.size()) f(text.substr(start));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t step = data[0] % 17 + 1;
  const int capacity = data[1] % 32;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

  {
    CBase64Decoder b64;
    InPieces(text, step, [&](std::string_view piece) { Require(!HasZero(b64.DecodeString(piece))); });
    CBase64Decoder bounded;
    std::string dest(static_cast<std::size_t>(capacity) + 16, '\x5A');
    const int n = bounded.Decode(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()),
                                 reinterpret_cast<unsigned char*>(dest.data()), capacity);
    Require(n >= -1 && n < capacity + (capacity == 0 ? 1 : 0));
    for (std::size_t i = static_cast<std::size_t>(capacity); i < dest.size(); ++i) Require(dest[i] == '\x5A');
  }
  {
    CQPDecoder qp;
    Lines(text, [&](std::string_view line) {
      const std::string out = qp.DecodeLine(line);
      Require(out.size() <= line.size() + 2);
      Require(!HasZero(out));
    });
  }
  {
    CJisDecoder jis;
    InPieces(text, step, [&](std::string_view piece) { Require(!HasZero(jis.Decode(piece))); });
    CUtf8Decoder utf8;
    InPieces(text, step, [&](std::string_view piece) { utf8.Decode(piece); });
    utf8.Flush();
  }
  {
    CMailHeader header;
    Lines(text, [&](std::string_view line) { header.ParseLine(line); });
    (void)header.GetSubject();
    (void)header.GetFrom();
    (void)header.GetTo();
    (void)header.GetFromAddress();
    (void)header.GetDate().JapanFields();
  }
  {
    CMailBodyDecoder body;
    std::size_t written = 0;
    const CMailBodyDecoder::Sink sink = [&](std::string_view piece) { written += piece.size(); };
    Lines(text, [&](std::string_view line) { body.AddLine(line, sink); });
    body.Finish(sink);
  }
  return 0;
}
