#pragma once
// MD5 message digest (RFC 1321), for the APOP login.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CMD5 {
 public:
  CMD5();
  virtual ~CMD5();
  CMD5(const CMD5&) = delete;
  CMD5& operator=(const CMD5&) = delete;

  void Init();
  void Update(const void* bytes, std::size_t length);
  // Appends the padding and the length, writes the 16-byte digest and clears the
  // context (Init must run before the object is used again).
  void Final(unsigned char digest[16]);

  // The digest of text as 32 lower-case hexadecimal digits; the object can be used
  // again afterwards.
  std::string GetMD5String(std::string_view text);

 private:
  struct Context {
    std::uint32_t state[4];
    std::uint32_t count[2];  // message length in bits, low word first
    unsigned char buffer[64];
  };
  void Transform(const unsigned char block[64]);

  std::unique_ptr<Context> m_ctx;
};
