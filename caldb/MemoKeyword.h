#pragma once
// The keyword filter of the memo list and the memo search: case-sensitive, and a
// match starts only where a CP932 character starts, so an ASCII keyword never
// matches the second byte of a double-byte character ("A" is not found in ア,
// 0x83 0x41). The keyword "*" exactly lists every memo; a keyword that merely
// contains "*" is searched for literally.
#include <string_view>

namespace memokeyword {

inline constexpr std::string_view kAll = "*";

// Whether text (CP932) contains keyword (CP932) at a character start.
bool Contains(std::string_view text, std::string_view keyword);
// Whether a memo of that one-line text is listed for the keyword.
inline bool Matches(std::string_view text, std::string_view keyword) {
  return keyword == kAll || Contains(text, keyword);
}

}  // namespace memokeyword
