/*
 * Prepares the input of the mail-reading tests: Fixture reads raw bytes, ExpectedText builds on
 * it, and WriteStoredMail and SetModificationTime leave files on disk for the code under test to
 * open.
 */
#include "tests/mail/read/MailTestFiles.h"

#include <chrono>
#include <filesystem>

#include "platform/Cp932.h"
#include "shared/account/InvertedFile.h"
#include "tests/support/TestEnv.h"

namespace mailtest {

std::string Fixture(const std::string& name) {
  return lumitest::ReadFile(lumitest::SourceDir() + "/tests/mail/read/fixtures/" + name);
}

std::string ExpectedText(const std::string& name) {
  const std::string utf8 = Fixture(name);
  std::string crlf;
  for (char c : utf8) {
    // The CR is added to each LF, so the fixture must hold bare LFs; a CR LF in it would come out
    // as CR CR LF.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return cp932::FromUtf8(crlf);
}

void WriteStoredMail(const std::string& path, const std::string& bytes) {
  CInvertedFile f(path, CFile::modeCreate | CFile::modeWrite);
  f.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  f.Close();
}

void SetModificationTime(const std::string& path, long long seconds) {
  const auto sys = std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
  // The file clock may count from another epoch than the system clock, hence the conversion.
  std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(sys));
}

}  // namespace mailtest
