#pragma once
// Quoted-printable, one line of a body at a time.
#include <string>
#include <string_view>

class CQPDecoder {
 public:
  CQPDecoder() = default;
  virtual ~CQPDecoder() = default;

  // One line without its CR LF: the decoded bytes, then CR LF unless the line ends
  // in a soft line break ("="). "=XX" with two hexadecimal digits (either case)
  // gives that byte (a zero byte gives nothing); "=" before two other bytes takes
  // the three and gives nothing; a "=" with fewer than two bytes after it stays.
  std::string DecodeLine(std::string_view line) const;
};
