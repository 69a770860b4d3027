#include <gtest/gtest.h>

#include "platform/Cp932.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "tests/support/TestEnv.h"

namespace {

using lumitest::MakeTempDir;
using lumitest::ReadFile;
using lumitest::WriteFile;

TEST(Files, RenameNeverReplacesAnExistingTarget) {
  std::string d = MakeTempDir();
  WriteFile(d + "/a", "new");
  WriteFile(d + "/b", "old");
  EXPECT_FALSE(fsys::RenameNoReplace(d + "/a", d + "/b"));
  EXPECT_EQ(ReadFile(d + "/b"), "old");
  EXPECT_THROW(CFile::Rename(d + "/a", d + "/b"), CFileException);
  EXPECT_TRUE(fsys::RenameNoReplace(d + "/a", d + "/c"));
  EXPECT_EQ(ReadFile(d + "/c"), "new");
  EXPECT_FALSE(fsys::Exists(d + "/a"));
  try {
    CFile::Rename(d + "/missing", d + "/d");
    FAIL();
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  }
}

TEST(Files, AtomicReplaceLeavesNoTemporaryBehind) {
  std::string d = MakeTempDir();
  WriteFile(d + "/store", "old");
  EXPECT_TRUE(fsys::AtomicReplaceFile(d + "/store", std::string("a\0b", 3)));
  EXPECT_EQ(ReadFile(d + "/store"), std::string("a\0b", 3));
  CFileFind f;
  int n = 0;
  for (BOOL more = f.FindFile(d + "/*"); more;) {
    more = f.FindNextFile();
    if (!f.IsDots()) ++n;
  }
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(fsys::AtomicReplaceFile(d + "/no/such/folder/store", "x"));
}

TEST(Files, FinderMatchesWithoutRegardToCaseAndReportsFolders) {
  std::string d = MakeTempDir();
  WriteFile(d + "/one.txt", "");
  WriteFile(d + "/TWO.TXT", "");
  WriteFile(d + "/three.dat", "");
  fsys::CreateDirectory(d + "/folder.txt");
  const std::string jp = cp932::FromUtf8("予定表.txt");
  WriteFile(fsys::ToFsPath(d + "/" + jp), "");
  std::vector<std::pair<std::string, bool>> found;
  CFileFind f;
  for (BOOL more = f.FindFile(d + "/*.txt"); more;) {
    more = f.FindNextFile();
    found.emplace_back(f.GetFileName(), f.IsDirectory());
  }
  std::sort(found.begin(), found.end());
  std::vector<std::pair<std::string, bool>> want{{"TWO.TXT", false}, {"folder.txt", true}, {"one.txt", false}, {jp, false}};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(found, want);
  EXPECT_FALSE(f.FindFile(d + "/*.none"));
  EXPECT_FALSE(f.FindFile(d + "/missing/*.txt"));
}

TEST(Files, TextFilesWriteAndReadCrLfLines) {
  std::string d = MakeTempDir();
  const std::string jp = cp932::FromUtf8("ソ表\n十能");  // trail bytes 0x5C
  {
    CStdioFile f(d + "/t.txt", CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    f.WriteString("a\n" + jp + "\n");
  }
  EXPECT_EQ(ReadFile(d + "/t.txt"), "a\r\n" + cp932::FromUtf8("ソ表\r\n十能\r\n"));
  CStdioFile f(d + "/t.txt", CFile::modeRead | CFile::typeText);
  std::string line;
  std::vector<std::string> lines;
  while (f.ReadString(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", cp932::FromUtf8("ソ表"), cp932::FromUtf8("十能")}));
}

TEST(Files, OpenFailuresCarryTheirCause) {
  CFileException e;
  CFile f;
  EXPECT_FALSE(f.Open(MakeTempDir() + "/none", CFile::modeRead, &e));
  EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  EXPECT_NE(e.GetErrorMessage().find("none"), std::string::npos);
}

}  // namespace
