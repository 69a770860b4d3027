#pragma once
// Reads a stored mail (a complemented file) line by line. Lines end in CR LF and
// are read whole, whatever their length; bytes after the last CR LF end the
// reading and are not a line. Zero bytes are left out of the lines, so none
// reaches a list, a preview or a saved text. File errors throw CFileException.
#include <string>
#include <string_view>

#include "shared/account/InvertedFile.h"

class CStoredMailReader {
 public:
  // False when the file cannot be opened (a mail converted or deleted meanwhile).
  bool Open(const std::string& path);
  // The next line without its CR LF; false at the end of the reading.
  bool ReadLine(std::string_view* line);
  // The reading ended at the end of the file without bytes left over: every byte
  // of the mail came back as a line.
  bool EndedCleanly() const { return m_eof && m_pos == m_buf.size(); }
  void Close() { m_file.Close(); }
  void Abort() { m_file.Abort(); }

 private:
  bool Fill();

  CInvertedFile m_file;
  std::string m_buf;
  std::size_t m_pos = 0;
  std::size_t m_scan = 0;  // where the search for the next CR LF goes on
  bool m_eof = false;
};
