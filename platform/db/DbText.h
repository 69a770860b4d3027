#pragma once
// The system's CP932 text as the database file keeps it (UTF-8), and back: the one
// conversion of the database's edge, used for bound values, read fields and for
// comparisons made on the stored text itself.
#include <string>
#include <string_view>

namespace dbtext {

std::string ToStored(std::string_view cp932Text);
std::string FromStored(std::string_view storedText);

}  // namespace dbtext
