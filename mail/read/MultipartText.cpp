/*
 * Sorts the lines of a multipart body with a state machine and a stack of open boundaries. Until
 * the text part has ended, IsTextLine tests each line against the stack first; a line that is no
 * boundary feeds the part header or is judged by the state alone. Lines must come in order, each
 * once, since a call can move the state.
 */
#include "mail/read/MultipartText.h"

#include "mail/read/ContentType.h"

namespace {

bool IsMultipartType(const std::string& mediaType) { return mediaType.rfind("multipart/", 0) == 0; }

}  // namespace

CMultipartText::CMultipartText(std::string_view contentType) {
  m_multipart = IsMultipartType(MediaTypeOf(contentType)) && EnterBody(contentType);
}

bool CMultipartText::EnterBody(std::string_view contentType) {
  const std::string boundary = ContentTypeParameter(contentType, "boundary");
  if (boundary.empty()) return false;
  m_delimiters.push_back("--" + boundary);
  return true;
}

bool CMultipartText::IsDelimiter(std::string_view line, std::size_t* level, bool* closing) const {
  for (std::size_t i = m_delimiters.size(); i-- > 0;) {
    const std::string& d = m_delimiters[i];
    if (line.substr(0, d.size()) != d) continue;
    std::string_view rest = line.substr(d.size());
    *closing = rest.substr(0, 2) == "--";
    if (*closing) rest.remove_prefix(2);
    // Only blanks may follow, so "--ab" does not match the delimiter "--a", while "--a--" does and
    // is closing.
    if (rest.find_first_not_of(" \t") != std::string_view::npos) continue;
    *level = i;
    return true;
  }
  return false;
}

void CMultipartText::StartPartBody() {
  const std::string type = MediaTypeOf(m_part.GetContentType());
  if (IsMultipartType(type)) {
    // A nested type without a boundary adds no delimiter; its lines are skipped up to the next
    // outer one.
    EnterBody(m_part.GetContentType());
    m_state = State::kSkip;
    return;
  }
  if (type.empty() || type == "text/plain") {
    m_found = true;
    m_state = State::kText;
    return;
  }
  m_state = State::kSkip;
}

bool CMultipartText::IsTextLine(std::string_view line) {
  if (!m_multipart || m_state == State::kDone) return false;
  std::size_t level = 0;
  bool closing = false;
  if (IsDelimiter(line, &level, &closing)) {
    // An outer boundary also ends the bodies nested in the part it ends.
    m_delimiters.resize(level + 1);
    if (m_state == State::kText) {
      m_state = State::kDone;
    } else if (closing) {
      // With "--outer" and "--inner" open, "--inner--" leaves "--outer", whose next part may still
      // hold the text.
      m_delimiters.pop_back();
      m_state = m_delimiters.empty() ? State::kDone : State::kSkip;
    } else {
      m_part.Reset();
      m_state = State::kPartHeader;
    }
    return false;
  }
  switch (m_state) {
    case State::kPartHeader:
      m_part.ParseLine(line);
      if (!m_part.IsInHeader()) StartPartBody();
      return false;
    case State::kText:
      return true;
    default:
      return false;
  }
}
