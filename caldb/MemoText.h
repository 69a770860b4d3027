#pragma once
// How memo text is kept in tblMemo: every CR LF is stored as the two characters
// backslash and n. All three walks go character by character in CP932, so a 0x5C
// that is the second byte of a double-byte character (ソ, 表, 能 ...) never starts
// a pair.
#include <string>
#include <string_view>

namespace memotext {

// CR LF -> backslash n; a lone CR or LF is kept. The length is unchanged.
std::string Encode(std::string_view text);
// Backslash n -> CR LF. A typed backslash before an n comes back as a line break.
std::string Decode(std::string_view stored);
// The one-line form of the lists: every backslash-n pair removed, again until
// none is left (removing one pair may join a backslash and an n into a new one).
std::string RemoveLineBreaks(std::string stored);
// The same on the UTF-8 text of the database file, where no byte of a multi-byte
// character is a backslash or an n, so the walk goes byte by byte; converted to
// CP932 afterwards it gives what RemoveLineBreaks gives on the converted text.
std::string RemoveLineBreaksUtf8(std::string stored);

}  // namespace memotext
