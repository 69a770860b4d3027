#pragma once
// Reading the saved-mail text files: four labelled header lines ("宛先    : ",
// "送信元  : ", "題名    : ", "受信時刻: ", ten bytes each in CP932), an empty line,
// the body; every line ends in CR LF.
//
// Lines are read in windows of 1023 bytes from the current position: a line is the
// bytes before the first CR LF of the window. A window without a CR LF (a line of
// 1022 bytes or more, or a last line without CR LF) ends the reading.
#include <string>

#include "tray/OldMailRecord.h"

class CFile;

class CSavedMailLineReader {
 public:
  static constexpr unsigned kWindow = 1023;
  explicit CSavedMailLineReader(CFile& file) : m_file(file) {}
  // The next line without its CR LF; false when the reading ends. File errors
  // throw CFileException.
  bool Next(std::string* line);

 private:
  CFile& m_file;
};

namespace saved_mail {

// The preview: the non-empty lines numbered from kFirstPreviewLine, kPreviewLines of them.
inline constexpr int kFirstPreviewLine = 5;
inline constexpr int kPreviewLines = 6;

// Fills the record's four header values from the file's first four lines, each
// compared with its own label only; false (record untouched) when the file cannot
// be opened.
bool ReadHeader(const std::string& path, COldMailRecord* record);

// Copies every complete line of `source` to `target` (created or emptied) and
// collects the preview: the non-empty lines numbered 5 to 10 in file order (the
// empty ones are copied but not numbered), each with its CR LF.
enum class CopyResult { kCopied, kSourceUnreadable, kTargetUnwritable };
// File errors during the copy throw CFileException; both files are closed then,
// and the target may hold a part.
CopyResult CopyForReading(const std::string& source, const std::string& target, std::string* preview);

}  // namespace saved_mail
