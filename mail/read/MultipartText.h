#pragma once
// The text of a multipart mail: its first text/plain part (a part without a
// Content-Type counts as one), found through nested multipart bodies such as a
// multipart/alternative inside a multipart/mixed. Fed the body's lines one by one,
// it tells which of them make that part's body; every other line (preamble,
// boundary lines, part headers, the other parts, epilogue) is structure. The
// part's own header gives its transfer encoding and charset.
#include <string>
#include <string_view>
#include <vector>

#include "mail/read/MailHeader.h"

class CMultipartText {
 public:
  // The top-level Content-Type value; a multipart type without a boundary is no
  // multipart body here.
  explicit CMultipartText(std::string_view contentType);

  bool IsMultipart() const { return m_multipart; }
  // True when the line belongs to the text part's body.
  bool IsTextLine(std::string_view line);
  // The text part was found (its header has ended).
  bool FoundText() const { return m_found; }
  const CMailHeader& TextHeader() const { return m_part; }

 private:
  enum class State { kSkip, kPartHeader, kText, kDone };
  // A multipart body's boundary, from its Content-Type, becomes the innermost
  // delimiter; false when it gives none.
  bool EnterBody(std::string_view contentType);
  bool IsDelimiter(std::string_view line, std::size_t* level, bool* closing) const;
  void StartPartBody();

  bool m_multipart = false;
  bool m_found = false;
  State m_state = State::kSkip;
  std::vector<std::string> m_delimiters;  // "--" and the boundary, outermost first
  CMailHeader m_part;
};
