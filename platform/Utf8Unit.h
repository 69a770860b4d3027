#pragma once
// The units in which UTF-8 bytes are decoded. A well-formed sequence is one unit,
// one character. In ill-formed text each unit is the maximal subpart (the longest
// run of bytes that could still begin a well-formed sequence, at least one byte),
// so one bad byte costs one replacement and never the valid bytes after it.
#include <cstddef>
#include <string_view>

struct Utf8Unit {
  std::size_t length;  // bytes, at least 1
  bool complete;       // a whole, well-formed character
  bool truncated;      // a well-formed beginning that the end of the text cut short
};

// The unit that starts text (which is not empty).
constexpr Utf8Unit Utf8UnitAt(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {1, true, false};
  std::size_t need = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the byte after the lead
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return {1, false, false};
  }
  for (std::size_t n = 1; n < need; ++n) {
    if (n == text.size()) return {n, false, true};
    const auto c = static_cast<unsigned char>(text[n]);
    if (c < low || c > high) return {n, false, false};
    low = 0x80;
    high = 0xBF;
  }
  return {need, true, false};
}
