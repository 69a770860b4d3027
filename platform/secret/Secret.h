#pragma once
// Per-user protection of secrets at rest (the POP3 passwords of the account store).
//
// A protected value is a secretbox (XSalsa20-Poly1305) under a random key that
// belongs to the user: the file "secret.key" (32 bytes, mode 0600) in the folder of
// the settings store, made on first use. Its text form is the mark "$lsb1$"
// followed by the Base64 of nonce and box, so it holds no CR, LF or NUL and can be
// told from a plain value.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace secret {

// True when the text has the form of a protected value (mark and well-formed body).
bool IsProtected(std::string_view text);

// The protected form of plain; nullopt when the key cannot be read or made.
std::optional<std::string> Protect(std::string_view plain);

// The plain value of a protected text; nullopt when the text is not in the
// protected form or does not open with this user's key (another key, damage).
std::optional<std::string> Unprotect(std::string_view text);

// Length of the protected form of a plain value of plainLength bytes, and the
// longest plain value whose protected form fits in limit bytes.
std::size_t ProtectedLength(std::size_t plainLength);
std::size_t MaxPlainLength(std::size_t limit);

// The key file (UTF-8 path). Tests may put it elsewhere; an empty path restores
// the place beside the settings store.
std::string KeyFilePath();
void SetKeyFilePathForTesting(const std::string& utf8Path);

}  // namespace secret
