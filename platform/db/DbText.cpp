/*
 * Passes both directions straight to cp932, so bound and read text convert alike.
 */
#include "platform/db/DbText.h"

#include "platform/Cp932.h"

namespace dbtext {

std::string ToStored(std::string_view cp932Text) { return cp932::ToUtf8(cp932Text); }

std::string FromStored(std::string_view storedText) { return cp932::FromUtf8(storedText); }

}  // namespace dbtext
