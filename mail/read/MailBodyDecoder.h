#pragma once
// Decodes one stored mail line by line into the text of the saved-mail layout's
// body: the header is read (and not written) up to its ending empty line; the
// body lines are transfer-decoded (quoted-printable first, else Base64, else as
// they are) and converted to CP932, from ISO-2022-JP, or from UTF-8 when the
// charset says so. A single-part body is decoded by the top-level header. The text
// part of a multipart body (see CMultipartText) is decoded by its own header; what
// is read (the roll, the preview) is that part alone, while what is kept (the
// saved mails) has every line of the body in its place, the other parts and the
// boundary lines as they stand, so that no attachment is lost. A multipart body
// without a text part is written line by line as a single-part body would be,
// so that nothing of it is lost. Each stored line gives
// its pieces of text: a line with its CR LF, a soft-broken quoted-printable piece
// without one, or, for Base64, every line the decoded text completes.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mail/read/Base64Decoder.h"
#include "mail/read/JisDecoder.h"
#include "mail/read/MailHeader.h"
#include "mail/read/MultipartText.h"
#include "mail/read/QPDecoder.h"
#include "mail/read/Utf8Decoder.h"

class CMailBodyDecoder {
 public:
  using Sink = std::function<void(std::string_view piece)>;
  // Of a multipart body: the text part alone, or every part.
  enum class Parts { kText, kAll };

  explicit CMailBodyDecoder(Parts parts = Parts::kText) : m_parts(parts) {}

  // One stored line without its CR LF. Nothing reaches the sink while the header
  // lasts; the header's ending empty line gives the first piece ("\r\n").
  void AddLine(std::string_view line, const Sink& sink);
  // The end of the reading: a pending Base64 text becomes the last line.
  void Finish(const Sink& sink);

  const CMailHeader& Header() const { return m_header; }

 private:
  void AddTextLine(std::string_view line, const CMailHeader& encoding, const Sink& sink);
  void AddMultipartLine(std::string_view line, const Sink& sink);
  void AddKeptLine(std::string_view line, const Sink& sink);
  // What the text's last Base64 line still holds is written.
  void FlushPending(const Sink& sink);
  // The text ends: what is still pending is written.
  void EndText(const Sink& sink);
  std::string Convert(std::string_view bytes, const CMailHeader& encoding);

  Parts m_parts;
  CMailHeader m_header;
  CQPDecoder m_qp;
  CBase64Decoder m_base64;
  CJisDecoder m_jis;
  CUtf8Decoder m_utf8;
  std::string m_pendingBase64;
  std::string m_piece;
  std::optional<CMultipartText> m_multipart;
  bool m_inText = false;
  bool m_textEnded = false;
  int m_emptyLines = 0;  // of the text part, not yet written
  // A multipart body's lines while no text part has been found.
  std::vector<std::string> m_held;
};
