/*
 * Pulls lines from the reader through the body decoder, whose sink collects the text in a buffer
 * that is written out in blocks. Unless fixed header fields are given, the header lines wait for
 * the sink's first call, because the mail's own fields come from the decoder. The caller opens and
 * closes both files, and a CFileException passes straight through.
 */
#include "mail/read/SavedMailText.h"

#include <cstdio>

#include "mail/read/StoredMailReader.h"
#include "platform/Cp932.h"
#include "platform/File.h"

namespace {

constexpr std::size_t kFlushSize = 64 * 1024;

// No destructor flushes: without a final Flush() the last bytes, up to 65535, never reach the
// file.
class BufferedOut {
 public:
  explicit BufferedOut(CFile& file) : m_file(file) { m_buf.reserve(kFlushSize + 4096); }
  void Append(std::string_view bytes) {
    m_buf.append(bytes);
    if (m_buf.size() >= kFlushSize) Flush();
  }
  void Flush() {
    if (!m_buf.empty()) m_file.Write(m_buf.data(), static_cast<UINT>(m_buf.size()));
    m_buf.clear();
  }

 private:
  CFile& m_file;
  std::string m_buf;
};

}  // namespace

SavedMailHeader HeaderFieldsOf(const CMailHeader& header) {
  return {header.GetTo(), header.GetFrom(), header.GetSubject(), header.GetDate()};
}

std::string FormatMailDate(CMailTime date) {
  const MailDateFields f = date.JapanFields();
  // "2024/03/05 09:07" takes 16 characters plus the NUL.
  char text[32];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", f.year, f.month, f.day, f.hour, f.minute);
  return text;
}

std::string FormatSavedMailHeader(const SavedMailHeader& h) {
  std::string out;
  out.reserve(h.to.size() + h.from.size() + h.subject.size() + 64);
  out += CP932("宛先    : ") + h.to + "\r\n";
  out += CP932("送信元  : ") + h.from + "\r\n";
  out += CP932("題名    : ") + h.subject + "\r\n";
  out += CP932("受信時刻: ") + FormatMailDate(h.date) + "\r\n";
  return out;
}

bool WriteSavedMailText(CStoredMailReader& in, CFile& out, CMailBodyDecoder::Parts parts,
                        const SavedMailHeader* fixedHeader, SavedMailHeader* ownHeader,
                        const std::function<void(std::string_view)>& onBodyPiece) {
  BufferedOut buffer(out);
  bool headerWritten = false;
  if (fixedHeader) {
    buffer.Append(FormatSavedMailHeader(*fixedHeader));
    headerWritten = true;
  }
  CMailBodyDecoder body(parts);
  const CMailBodyDecoder::Sink sink = [&](std::string_view piece) {
    if (!headerWritten) {
      buffer.Append(FormatSavedMailHeader(HeaderFieldsOf(body.Header())));
      headerWritten = true;
    }
    buffer.Append(piece);
    if (onBodyPiece) onBodyPiece(piece);
  };
  std::string_view line;
  while (in.ReadLine(&line)) body.AddLine(line, sink);
  // Finish takes the sink too, so the test for a missing header follows it: a piece delivered
  // after that test would add a second header.
  body.Finish(sink);
  if (!headerWritten) buffer.Append(FormatSavedMailHeader(HeaderFieldsOf(body.Header())));
  buffer.Flush();
  // Filled even when the reading ended early.
  if (ownHeader) *ownHeader = HeaderFieldsOf(body.Header());
  return in.EndedCleanly();
}
