/*
 * Measures fields in stored bytes; the password's plain text gets a lower limit because its
 * protected form has to fit the same space.
 */
#include "settings/ProfileFields.h"

#include "platform/secret/Secret.h"
#include "shared/account/AccountList.h"

namespace profile_fields {

std::size_t MaxLength(int field) {
  if (field == MailProfile::kPassword) return secret::MaxPlainLength(CAccountList::kMaxFieldLength);
  return CAccountList::kMaxFieldLength;
}

int FirstTooLong(const MailProfile& profile) {
  // The order decides which field is reported when several are too long.
  for (int f : {MailProfile::kName, MailProfile::kServer, MailProfile::kUser, MailProfile::kPassword})
    if (profile.field[f].size() > MaxLength(f)) return f;
  return -1;
}

}  // namespace profile_fields
