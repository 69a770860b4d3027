#pragma once
// The one codec of the system: its text is CP932 bytes; the platform around it
// (Qt, file names, SQLite, the settings store) speaks UTF-8 or UTF-16.
#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace cp932 {

// First byte of a two-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Length in bytes of the character that starts at text[i] (1 or 2; a lead byte
// at the very end counts as 1).
inline std::size_t CharLength(std::string_view text, std::size_t i) {
  return (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
}

// The longest prefix of text that is at most maxBytes long and does not split a
// two-byte character, nor the stand-ins of one character (see below).
std::string_view CutAtCharBoundary(std::string_view text, std::size_t maxBytes);

// Conversions that lose nothing. A character that CP932 lacks (é, €, an emoji), a
// private-use character U+E080..U+E0FF and a byte that is not UTF-8 travel inside
// the CP932 text as stand-ins, one per UTF-8 byte: U+E080..U+E0FF of the code
// page's user-defined area (F0C1..F184). ToUtf8 turns them back into those bytes, so
// text from the user, the database or the settings store comes back as it was, and
// ToQString shows them as the characters they stand for. A character that CP932 has
// takes its code, also where several characters share one (U+301C and U+FF5E are
// both 0x8160). Other CP932 bytes that do not decode become U+FFFD.
std::string ToUtf8(std::string_view cp932Text);
std::string FromUtf8(std::string_view utf8Text);
// For names that must come back byte for byte (file-system paths): a character whose
// CP932 code gives another one back (U+301C comes back as U+FF5E) travels as
// stand-ins too.
std::string FromUtf8Exact(std::string_view utf8Text);
// Mail text: a character that CP932 lacks (or a malformed sequence) is written as
// the geta mark "〓" (0x81 0xAC), as Japanese mail readers show it.
std::string FromUtf8WithGeta(std::string_view utf8Text);
QString ToQString(std::string_view cp932Text);
std::string FromQString(const QString& text);

// The characters of text that a store or a peer holding CP932 only (a CP932 file
// layout, a field the server receives) cannot keep: those carried as stand-ins,
// each once, in order of appearance, each as CP932 text (its stand-ins), so that
// ToQString names it as typed. Empty when the text fits the code page.
std::vector<std::string> CharsOutsideCodePage(std::string_view text);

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
