#pragma once
// Base64 of mail bodies and encoded words, streaming: a group of four characters
// that one call leaves incomplete is finished by the next call. The pad character
// "=" ends the decoding of the call it arrives in.
#include <string>
#include <string_view>

class CBase64Decoder {
 public:
  CBase64Decoder() = default;
  virtual ~CBase64Decoder() = default;

  // 0..63 for the alphabet, -1 for "=", -2 for everything else (skipped).
  static int DecodeChar(unsigned char c);

  // Decodes into dest (capacity bytes): the number of bytes written, or -1 when the
  // output reached the capacity (never more than capacity bytes are written).
  int Decode(const unsigned char* source, int length, unsigned char* dest, int capacity);
  // All of text decoded, cut at the first decoded zero byte.
  std::string DecodeString(std::string_view text);
  void Reset() { m_count = 0; }

 private:
  unsigned char m_group[4] = {};
  int m_count = 0;
};
