#pragma once
// The limits of a mail profile's fields as the account store holds them: every
// field at most 298 CP932 bytes, the password only as long as its protected form
// fits in that.
#include <string>

#include "shared/account/MailProfile.h"

namespace profile_fields {

// The most bytes a field may hold as typed (the password's limit is smaller).
std::size_t MaxLength(int field);
// The first of name, server, user and password that is too long, or -1.
int FirstTooLong(const MailProfile& profile);

}  // namespace profile_fields
