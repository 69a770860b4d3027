#pragma once
// The saved-mail text layout, CP932 with CR LF line ends: four labelled header
// lines (To, From, Subject, the date in Japan time), the empty line that ended the
// mail's header, then the decoded body, the mail's final "." as its last, empty
// line. Saved mails, "readmail.tmp" and the copies opened in a viewer all have it.
#include <functional>
#include <string>
#include <string_view>

#include "mail/read/MailBodyDecoder.h"
#include "mail/read/MailTime.h"

class CFile;
class CStoredMailReader;

struct SavedMailHeader {
  std::string to, from, subject;
  CMailTime date;
};

SavedMailHeader HeaderFieldsOf(const CMailHeader& header);
std::string FormatSavedMailHeader(const SavedMailHeader& header);
// "%04d/%02d/%02d %02d:%02d" in Japan time.
std::string FormatMailDate(CMailTime date);

// Reads the stored mail from `in` and writes its saved-mail text to `out`. The
// four header lines come from `fixedHeader` when given (written first), else from
// the mail's own header (written where its body starts; a mail that is all header
// still gets them); `ownHeader`, when given, receives the mail's own header fields.
// Every piece of body text also goes to `onBodyPiece` when set.
// Returns true when the whole stored mail was read, false when the reading ended
// on bytes without a line end (the text is then not complete). File errors throw
// CFileException.
// `parts` tells what of a multipart body is written (CMailBodyDecoder::Parts): the
// text part alone for reading, every part for a mail that is kept.
bool WriteSavedMailText(CStoredMailReader& in, CFile& out, CMailBodyDecoder::Parts parts,
                        const SavedMailHeader* fixedHeader, SavedMailHeader* ownHeader = nullptr,
                        const std::function<void(std::string_view)>& onBodyPiece = {});
