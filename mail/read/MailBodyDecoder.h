#pragma once
// Decodes one stored mail line by line into the text of the saved-mail layout's
// body: the header is read (and not written) up to its ending empty line; the
// body lines are transfer-decoded (quoted-printable first, else Base64, else as
// they are) and converted to CP932, from ISO-2022-JP, or from UTF-8 when the
// top-level Content-Type says so. Each stored line gives its pieces of text: a
// line with its CR LF, a soft-broken quoted-printable piece without one, or, for
// Base64, every line the decoded text completes.
#include <functional>
#include <string>
#include <string_view>

#include "mail/read/Base64Decoder.h"
#include "mail/read/JisDecoder.h"
#include "mail/read/MailHeader.h"
#include "mail/read/QPDecoder.h"
#include "mail/read/Utf8Decoder.h"

class CMailBodyDecoder {
 public:
  using Sink = std::function<void(std::string_view piece)>;

  // One stored line without its CR LF. Nothing reaches the sink while the header
  // lasts; the header's ending empty line gives the first piece ("\r\n").
  void AddLine(std::string_view line, const Sink& sink);
  // The end of the reading: a pending Base64 text becomes the last line.
  void Finish(const Sink& sink);

  const CMailHeader& Header() const { return m_header; }

 private:
  std::string Convert(std::string_view bytes);

  CMailHeader m_header;
  CQPDecoder m_qp;
  CBase64Decoder m_base64;
  CJisDecoder m_jis;
  CUtf8Decoder m_utf8;
  std::string m_pendingBase64;
  std::string m_piece;
};
