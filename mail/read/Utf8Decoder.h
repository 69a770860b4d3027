#pragma once
// UTF-8 to CP932, streaming: a character whose bytes are split between two calls
// is converted whole by the second. A character CP932 lacks, a malformed sequence,
// and a character left incomplete when the text is flushed become "〓".
#include <string>
#include <string_view>

class CUtf8Decoder {
 public:
  std::string Decode(std::string_view input);
  // "〓" for an incomplete character still held, else nothing; the decoder is empty
  // afterwards.
  std::string Flush();
  bool HasPending() const { return !m_pending.empty(); }
  void Reset() { m_pending.clear(); }

 private:
  std::string m_pending;
};
