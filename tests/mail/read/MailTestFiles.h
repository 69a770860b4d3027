#pragma once
// Helpers of the mail-reading tests: stored mails (complemented files) made from
// fixture mails, and expected texts written in UTF-8 with LF line ends.
#include <string>

namespace mailtest {

// The fixture file's bytes (tests/mail/read/fixtures/<name>).
std::string Fixture(const std::string& name);
// An expected saved-mail text: the UTF-8 file as CP932 with CR LF line ends.
std::string ExpectedText(const std::string& name);
// Writes the bytes as a stored mail (complemented) at path.
void WriteStoredMail(const std::string& path, const std::string& bytes);
// Sets a file's modification time to `seconds` since 1970.
void SetModificationTime(const std::string& path, long long seconds);

}  // namespace mailtest
