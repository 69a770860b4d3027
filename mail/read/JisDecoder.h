#pragma once
// ISO-2022-JP to Shift_JIS (code page 932), streaming: the character-set mode and
// the first byte of a two-byte pair whose second byte has not arrived yet carry
// from one call to the next. Pairs are converted by the JIS X 0208 to Shift_JIS
// arithmetic over the whole 94 x 94 square, so the rows that Windows mailers use
// beyond JIS X 0208 (the NEC special row 13 with circled digits and roman
// numerals, the NEC-selected IBM rows 89 to 92) land on their CP932 codes.
#include <string>
#include <string_view>

class CJisDecoder {
 public:
  CJisDecoder() = default;
  virtual ~CJisDecoder() = default;

  std::string Decode(std::string_view input);
  void Reset();

  bool InTwoByteMode() const { return m_twoByte; }

 private:
  bool m_twoByte = false;
  bool m_hasPending = false;
  unsigned char m_pending = 0;
};
