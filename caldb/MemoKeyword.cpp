/*
 * Converts the keyword once, then tests each stored text by byte search.
 */
#include "caldb/MemoKeyword.h"

#include "platform/db/DbText.h"

namespace memokeyword {

Filter::Filter(std::string_view keyword) : m_all(keyword == kAll), m_stored(dbtext::ToStored(keyword)) {}

bool Filter::Lists(std::string_view storedOneLine) const {
  // For "*" the short-circuit skips the search.
  return m_all || storedOneLine.find(m_stored) != std::string_view::npos;
}

}  // namespace memokeyword
