/*
 * Looks for a keyword by comparing it at each character start; an empty keyword is found in any
 * text.
 */
#include "caldb/MemoKeyword.h"

#include "platform/Cp932.h"

namespace memokeyword {

bool Contains(std::string_view text, std::string_view keyword) {
  if (keyword.empty()) return true;
  // Keeps the unsigned subtraction below from wrapping round.
  if (keyword.size() > text.size()) return false;
  const std::size_t last = text.size() - keyword.size();
  for (std::size_t i = 0; i <= last; i += cp932::CharLength(text, i)) {
    if (text.compare(i, keyword.size(), keyword) == 0) return true;
  }
  return false;
}

}  // namespace memokeyword
