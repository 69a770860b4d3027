/*
 * Feeds each stored line first to the header parser and, once that has seen its empty line, to the
 * transfer decoder and character-set converter of the text it belongs to. Multipart bodies take a
 * detour that decides which lines are text and when the text ends. The decoders and
 * m_pendingBase64 carry state between lines, so lines must come in order and Finish must come
 * last, or the tail of the text is lost.
 */
#include "mail/read/MailBodyDecoder.h"

std::string CMailBodyDecoder::Convert(std::string_view bytes, const CMailHeader& encoding) {
  return encoding.IsUtf8Body() ? m_utf8.Decode(bytes) : m_jis.Decode(bytes);
}

void CMailBodyDecoder::AddLine(std::string_view line, const Sink& sink) {
  if (m_header.IsInHeader()) {
    m_header.ParseLine(line);
    if (m_header.IsInHeader()) return;
    // Built only now because continuation lines may still extend the Content-Type until the header
    // ends; every body line relies on it being set.
    m_multipart.emplace(m_header.GetContentType());
    sink("\r\n");  // the header's ending empty line
    return;
  }
  if (m_multipart->IsMultipart()) {
    AddMultipartLine(line, sink);
    return;
  }
  AddTextLine(line, m_header, sink);
}

void CMailBodyDecoder::AddMultipartLine(std::string_view line, const Sink& sink) {
  if (line == ".") {  // the end of the mail
    EndText(sink);
    sink("\r\n");
    return;
  }
  if (m_parts == Parts::kAll) {
    AddKeptLine(line, sink);
    return;
  }
  // Only the text part is wanted here, so all lines after it are dropped, up to the closing "."
  // handled above.
  if (m_textEnded) return;
  if (m_multipart->IsTextLine(line)) {
    if (!m_inText) {
      m_held.clear();
      m_inText = true;
    }
    // The line end before a boundary belongs to the boundary: an empty line there
    // is none of the text, so empty lines wait for what follows them.
    if (line.empty()) {
      ++m_emptyLines;
      return;
    }
    for (; m_emptyLines > 0; --m_emptyLines) sink("\r\n");
    AddTextLine(line, m_multipart->TextHeader(), sink);
    return;
  }
  if (m_inText) {
    EndText(sink);
    return;
  }
  // Kept in case no text part ever turns up; EndText then writes these lines by the top-level
  // header.
  if (!m_multipart->FoundText()) m_held.emplace_back(line);
}

void CMailBodyDecoder::AddKeptLine(std::string_view line, const Sink& sink) {
  if (m_multipart->IsTextLine(line)) {
    m_inText = true;
    // The text's last Base64 line comes before the empty lines that follow it.
    if (line.empty()) FlushPending(sink);
    AddTextLine(line, m_multipart->TextHeader(), sink);
    return;
  }
  if (m_inText) {
    FlushPending(sink);
    m_inText = false;
  }
  AddTextLine(line, m_header, sink);
}

void CMailBodyDecoder::EndText(const Sink& sink) {
  if (m_textEnded) return;
  m_textEnded = true;
  // One waiting empty line belongs to the boundary and is not written: with three waiting, two
  // are.
  if (m_emptyLines > 1) FlushPending(sink);  // the text's last Base64 line first
  for (; m_emptyLines > 1; --m_emptyLines) sink("\r\n");
  if (!m_multipart->FoundText()) {
    // No text part: the body as it stands.
    std::vector<std::string> held = std::move(m_held);
    for (const std::string& line : held) AddTextLine(line, m_header, sink);
  }
  FlushPending(sink);
}

void CMailBodyDecoder::AddTextLine(std::string_view line, const CMailHeader& encoding, const Sink& sink) {
  if (line.empty() || line == ".") {
    sink("\r\n");
    return;
  }
  if (encoding.IsQuotedPrintable()) {
    // No flush here: a soft line break may split a UTF-8 character, whose remaining bytes come
    // with the next line.
    m_piece = Convert(m_qp.DecodeLine(line), encoding);
    sink(m_piece);
    return;
  }
  if (encoding.IsBase64()) {
    // Decoded lines do not follow the stored ones: "YWINCmM=" gives "ab", CR LF, "c", so "ab" is
    // written and "c" waits for more. A CR LF split between two stored lines is also found this
    // way.
    m_pendingBase64 += m_base64.DecodeString(line);
    std::size_t start = 0;
    for (;;) {
      const auto crlf = m_pendingBase64.find("\r\n", start);
      if (crlf == std::string::npos) break;
      m_piece = Convert(std::string_view(m_pendingBase64).substr(start, crlf - start), encoding);
      // An incomplete character is closed before the line end, so nothing of it slips into the
      // next line.
      m_piece += m_utf8.Flush();
      m_piece += "\r\n";
      sink(m_piece);
      start = crlf + 2;
    }
    m_pendingBase64.erase(0, start);
    return;
  }
  m_piece = Convert(line, encoding);
  m_piece += m_utf8.Flush();
  m_piece += "\r\n";
  sink(m_piece);
}

void CMailBodyDecoder::Finish(const Sink& sink) {
  if (m_multipart && m_multipart->IsMultipart() && !m_textEnded) {
    EndText(sink);
    return;
  }
  FlushPending(sink);
}

void CMailBodyDecoder::FlushPending(const Sink& sink) {
  if (!m_pendingBase64.empty()) {
    // The pending bytes came from the text part if there was one, so its charset applies and not
    // the top-level one.
    const CMailHeader& encoding = m_multipart && m_multipart->FoundText() ? m_multipart->TextHeader() : m_header;
    m_piece = Convert(m_pendingBase64, encoding);
    m_pendingBase64.clear();
    m_piece += m_utf8.Flush();
    m_piece += "\r\n";
    sink(m_piece);
  }
  const std::string rest = m_utf8.Flush();
  if (!rest.empty()) sink(rest);
}
