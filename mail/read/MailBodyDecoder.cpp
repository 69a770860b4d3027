/*
 * Feeds lines to the header until it ends, then lets its flags choose the decoding of each body
 * line. Decoders and pending text carry over between lines, so one object serves one mail, in
 * order, with Finish last.
 */
#include "mail/read/MailBodyDecoder.h"

std::string CMailBodyDecoder::Convert(std::string_view bytes) {
  return m_header.IsUtf8Body() ? m_utf8.Decode(bytes) : m_jis.Decode(bytes);
}

void CMailBodyDecoder::AddLine(std::string_view line, const Sink& sink) {
  if (m_header.IsInHeader()) {
    m_header.ParseLine(line);
    if (m_header.IsInHeader()) return;
    sink("\r\n");  // the header's ending empty line
    return;
  }
  if (line.empty() || line == ".") {
    sink("\r\n");
    return;
  }
  if (m_header.IsQuotedPrintable()) {
    // No flush here: a soft line break may fall inside a UTF-8 character that the next line
    // completes.
    m_piece = Convert(m_qp.DecodeLine(line));
    sink(m_piece);
    return;
  }
  if (m_header.IsBase64()) {
    // Decoded lines need not end where stored ones do, so the unfinished rest waits here.
    m_pendingBase64 += m_base64.DecodeString(line);
    std::size_t start = 0;
    for (;;) {
      const auto crlf = m_pendingBase64.find("\r\n", start);
      if (crlf == std::string::npos) break;
      m_piece = Convert(std::string_view(m_pendingBase64).substr(start, crlf - start));
      // Ends a cut character inside its own line, before the CR LF.
      m_piece += m_utf8.Flush();
      m_piece += "\r\n";
      sink(m_piece);
      start = crlf + 2;
    }
    m_pendingBase64.erase(0, start);
    return;
  }
  m_piece = Convert(line);
  m_piece += m_utf8.Flush();
  m_piece += "\r\n";
  sink(m_piece);
}

void CMailBodyDecoder::Finish(const Sink& sink) {
  if (!m_pendingBase64.empty()) {
    m_piece = Convert(m_pendingBase64);
    m_pendingBase64.clear();
    m_piece += m_utf8.Flush();
    m_piece += "\r\n";
    sink(m_piece);
  }
  const std::string rest = m_utf8.Flush();
  if (!rest.empty()) sink(rest);
}
