#pragma once
// The one codec of the system: its text is CP932 bytes; the platform around it
// (Qt, file names, SQLite, the settings store) speaks UTF-8 or UTF-16.
#include <QString>
#include <string>
#include <string_view>

namespace cp932 {

// First byte of a two-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Length in bytes of the character that starts at text[i] (1 or 2; a lead byte
// at the very end counts as 1).
inline std::size_t CharLength(std::string_view text, std::size_t i) {
  return (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
}

// The longest prefix of text that is at most maxBytes long and does not split a
// two-byte character.
std::string_view CutAtCharBoundary(std::string_view text, std::size_t maxBytes);

// Conversions. Bytes that do not decode become U+FFFD (to UTF-8) or '?' (to CP932);
// a conversion never fails.
std::string ToUtf8(std::string_view cp932Text);
std::string FromUtf8(std::string_view utf8Text);
// The same, with a character that CP932 lacks (or a malformed sequence) written as
// the geta mark "〓" (0x81 0xAC), as Japanese mail readers show it.
std::string FromUtf8WithGeta(std::string_view utf8Text);
QString ToQString(std::string_view cp932Text);
std::string FromQString(const QString& text);

// Case-insensitive comparison of CP932 text: ASCII letters fold, two-byte
// characters compare as they are (their trail bytes are never folded).
int CompareNoCase(std::string_view a, std::string_view b);
std::string ToUpperAscii(std::string_view text);

}  // namespace cp932

// A CP932 literal from UTF-8 source text, converted once per call site.
#define CP932(utf8literal)                                                    \
  ([]() -> const std::string& {                                               \
    static const std::string cp932_literal_ = ::cp932::FromUtf8(utf8literal); \
    return cp932_literal_;                                                    \
  }())
