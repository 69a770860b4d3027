/*
 * Reads saved mails line by line through one window reader, which both the header parser and the
 * copier use. The copier keeps the line ends, so that complete lines are written unchanged, while
 * the header parser drops them.
 */
#include "tray/SavedMailText.h"

#include <cstring>

#include "platform/Cp932.h"
#include "platform/File.h"

namespace {

// Reads the next window; the line is the bytes before the first CR LF, and the
// position moves just past it.
bool NextWindowLine(CFile& file, std::string* line, bool keepLineEnd) {
  char buf[CSavedMailLineReader::kWindow];
  const std::uint64_t at = file.GetPosition();
  const UINT n = file.Read(buf, sizeof buf);
  if (n == 0) return false;
  // A CR in the window's last byte has no partner to test, so it ends no line.
  for (UINT i = 0; i + 1 < n; ++i) {
    if (buf[i] == '\r' && buf[i + 1] == '\n') {
      line->assign(buf, keepLineEnd ? i + 2 : i);
      // The read went beyond the line, so the position is set back: a window at 100 with its CR at
      // index 20 continues at 122.
      file.Seek(static_cast<std::int64_t>(at + i + 2), CFile::begin);
      return true;
    }
  }
  return false;
}

const std::string& Label(int i) {
  static const std::string labels[4] = {CP932("宛先    : "), CP932("送信元  : "), CP932("題名    : "),
                                        CP932("受信時刻: ")};
  return labels[i];
}

}  // namespace

bool CSavedMailLineReader::Next(std::string* line) { return NextWindowLine(m_file, line, false); }

namespace saved_mail {

bool ReadHeader(const std::string& path, COldMailRecord* record) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
  // Same order as the labels in Label.
  std::string* fields[4] = {&record->to, &record->from, &record->subject, &record->received};
  for (std::string* f : fields) f->clear();
  try {
    CSavedMailLineReader reader(file);
    for (int i = 0; i < 4; ++i) {
      std::string line;
      if (!reader.Next(&line)) break;
      const std::string& label = Label(i);
      // A line without its label leaves only its own field empty; the lines after it are still
      // tested against theirs.
      if (line.compare(0, label.size(), label) == 0) *fields[i] = line.substr(label.size());
    }
  } catch (const CFileException&) {
    // A file that fails while its header is read keeps what was read.
  }
  file.Abort();
  return true;
}

CopyResult CopyForReading(const std::string& source, const std::string& target, std::string* preview) {
  CFile in;
  if (!in.Open(source, CFile::modeRead | CFile::shareDenyNone)) return CopyResult::kSourceUnreadable;
  CFile out;
  if (!out.Open(target, CFile::modeCreate | CFile::modeWrite)) {
    in.Abort();
    return CopyResult::kTargetUnwritable;
  }
  std::string text;
  try {
    int number = 0;
    for (std::string line; NextWindowLine(in, &line, true);) {
      out.Write(line.data(), static_cast<UINT>(line.size()));
      // Two bytes are the kept CR LF alone.
      if (line.size() == 2) continue;  // an empty line is not numbered
      // Counting starts at 0: four header lines take 0 to 3, the first non-empty body line is 4,
      // and the preview starts with the next.
      if (number >= kFirstPreviewLine && number < kFirstPreviewLine + kPreviewLines) text += line;
      ++number;
    }
    // Closed inside the try, so that an error on closing is also reported as a failed copy.
    out.Close();
  } catch (const CFileException&) {
    in.Abort();
    out.Abort();
    throw;
  }
  in.Abort();
  *preview = std::move(text);
  return CopyResult::kCopied;
}

}  // namespace saved_mail
