#pragma once
// The keyword filter of the memo list and the memo search: case-sensitive, and a
// match starts only where a character starts, so an ASCII keyword never matches
// the second byte of a double-byte character ("A" is not found in ア, CP932 0x83
// 0x41). The keyword "*" exactly lists every memo; a keyword that merely contains
// "*" is searched for literally.
//
// The filter looks at a memo's one-line text as the database file keeps it
// (dbtext, UTF-8), so the search converts only the memos it lists; in UTF-8 no
// byte of a character is ever the start of another, which keeps the rule above.
#include <string>
#include <string_view>

namespace memokeyword {

inline constexpr std::string_view kAll = "*";

class Filter {
 public:
  explicit Filter(std::string_view keyword);  // CP932
  // Whether the memo of that stored one-line text is listed.
  bool Lists(std::string_view storedOneLine) const;

 private:
  bool m_all;
  std::string m_stored;
};

}  // namespace memokeyword
