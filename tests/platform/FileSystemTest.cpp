/*
 * Runs the file and path layer against real files in temporary folders and judges it by what is on
 * the disk afterwards. Two forms of a path are in play: the WriteFile, ReadFile and FileExists
 * helpers get the file system's own bytes, while fsys, CFile and CFileFind are given the system's
 * text, and ToFsPath and FromFsPath lead from one to the other. The searches depend on an order of
 * calls: FindFile says whether there is a first match, and FindNextFile must run before a name is
 * read, its result telling whether another match follows.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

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
  // The refusal comes in two forms: RenameNoReplace returns false, CFile::Rename throws.
  EXPECT_FALSE(fsys::RenameNoReplace(d + "/a", d + "/b"));
  EXPECT_EQ(ReadFile(d + "/b"), "old");
  EXPECT_THROW(CFile::Rename(d + "/a", d + "/b"), CFileException);
  // Succeeds only if both refused attempts left "a" in place with its content.
  EXPECT_TRUE(fsys::RenameNoReplace(d + "/a", d + "/c"));
  EXPECT_EQ(ReadFile(d + "/c"), "new");
  EXPECT_FALSE(fsys::Exists(d + "/a"));
  try {
    CFile::Rename(d + "/missing", d + "/d");
    // Reached when nothing was thrown; a missing source has to raise the exception, with its cause
    // set.
    FAIL();
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  }
}

TEST(Files, AtomicReplaceLeavesNoTemporaryBehind) {
  std::string d = MakeTempDir();
  WriteFile(d + "/store", "old");
  // The explicit length keeps the zero byte: without it the string would end after "a", and binary
  // content would go untested.
  EXPECT_TRUE(fsys::AtomicReplaceFile(d + "/store", std::string("a\0b", 3)));
  EXPECT_EQ(ReadFile(d + "/store"), std::string("a\0b", 3));
  CFileFind f;
  int n = 0;
  // Counts every entry but the dot folders, so a leftover temporary under any name would make n 2
  // instead of 1.
  for (BOOL more = f.FindFile(d + "/*"); more;) {
    more = f.FindNextFile();
    if (!f.IsDots()) ++n;
  }
  EXPECT_EQ(n, 1);
  // A missing parent folder is reported by false, not by an exception.
  EXPECT_FALSE(fsys::AtomicReplaceFile(d + "/no/such/folder/store", "x"));
}

TEST(Files, FinderMatchesWithoutRegardToCaseAndReportsFolders) {
  std::string d = MakeTempDir();
  WriteFile(d + "/one.txt", "");
  WriteFile(d + "/TWO.TXT", "");
  WriteFile(d + "/three.dat", "");
  fsys::CreateDirectory(d + "/folder.txt");
  const std::string jp = cp932::FromUtf8("予定表.txt");
  // jp is CP932 text but WriteFile needs the name as it stands on disk, hence the conversion; the
  // search must then give the CP932 form back.
  WriteFile(fsys::ToFsPath(d + "/" + jp), "");
  std::vector<std::pair<std::string, bool>> found;
  CFileFind f;
  for (BOOL more = f.FindFile(d + "/*.txt"); more;) {
    more = f.FindNextFile();
    found.emplace_back(f.GetFileName(), f.IsDirectory());
  }
  // A folder is listed in no fixed order, so both lists are sorted the same way before they are
  // compared.
  std::sort(found.begin(), found.end());
  std::vector<std::pair<std::string, bool>> want{
      {"TWO.TXT", false}, {"folder.txt", true}, {"one.txt", false}, {jp, false}};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(found, want);
  // No match and no such folder look the same to the caller: both give false, even on a finder
  // that has been used before.
  EXPECT_FALSE(f.FindFile(d + "/*.none"));
  EXPECT_FALSE(f.FindFile(d + "/missing/*.txt"));
}

TEST(Files, TextFilesWriteAndReadCrLfLines) {
  std::string d = MakeTempDir();
  const std::string jp = cp932::FromUtf8("ソ表\n十能");  // trail bytes 0x5C
  {
    // The inner scope destroys the writer before ReadFile looks at the file.
    CStdioFile f(d + "/t.txt", CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    // One call carries three line feeds, one of them inside jp right after a 0x5C trail byte; each
    // must become CR LF.
    f.WriteString("a\n" + jp + "\n");
  }
  EXPECT_EQ(ReadFile(d + "/t.txt"), "a\r\n" + cp932::FromUtf8("ソ表\r\n十能\r\n"));
  CStdioFile f(d + "/t.txt", CFile::modeRead | CFile::typeText);
  std::string line;
  std::vector<std::string> lines;
  while (f.ReadString(line)) lines.push_back(line);
  // Line ends are stripped, and the final CR LF does not yield a fourth, empty line.
  EXPECT_EQ(lines, (std::vector<std::string>{"a", cp932::FromUtf8("ソ表"), cp932::FromUtf8("十能")}));
}

TEST(Files, OpenFailuresCarryTheirCause) {
  CFileException e;
  CFile f;
  EXPECT_FALSE(f.Open(MakeTempDir() + "/none", CFile::modeRead, &e));
  EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  EXPECT_NE(e.GetErrorMessage().find("none"), std::string::npos);
}

// What another process put into a folder the programs list: only files and folders
// are found, and nothing but a file (or, written only, a device) opens, so no
// listing, open or read waits on a pipe that nobody writes to.
TEST(Files, PipesSocketsAndDevicesAreNeitherFoundNorOpened) {
  const std::string d = MakeTempDir();
  WriteFile(d + "/mail.txt", "text");
  fsys::CreateDirectory(d + "/folder.txt");
  ASSERT_EQ(::mkfifo((d + "/pipe.txt").c_str(), 0600), 0);
  // The links also end in .txt, so the pattern matches them all and only what they lead to can
  // decide whether they are found.
  ASSERT_EQ(::symlink((d + "/mail.txt").c_str(), (d + "/link.txt").c_str()), 0);
  ASSERT_EQ(::symlink((d + "/pipe.txt").c_str(), (d + "/pipelink.txt").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/null", (d + "/null.txt").c_str()), 0);
  ASSERT_EQ(::symlink((d + "/gone").c_str(), (d + "/dangling.txt").c_str()), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sockPath = d + "/socket.txt";
  // Strictly less, because strcpy also writes the terminating zero into this fixed array.
  ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
  std::strcpy(addr.sun_path, sockPath.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

  std::vector<std::string> found;
  CFileFind f;
  for (BOOL more = f.FindFile(d + "/*.txt"); more;) {
    more = f.FindNextFile();
    found.push_back(f.GetFileName());
  }
  std::sort(found.begin(), found.end());
  // link.txt is found under its own name because it leads to a plain file; the links to the pipe,
  // the device and nothing are left out.
  EXPECT_EQ(found, (std::vector<std::string>{"folder.txt", "link.txt", "mail.txt"}));

  struct Case {
    const char* name;
    UINT flags;
    bool opens;
  };
  const Case cases[] = {
      {"mail.txt", CFile::modeRead, true},
      {"link.txt", CFile::modeRead, true},
      {"pipe.txt", CFile::modeRead, false},
      {"pipe.txt", CFile::modeWrite, false},
      {"pipe.txt", CFile::modeCreate | CFile::modeWrite, false},
      {"pipelink.txt", CFile::modeRead, false},
      {"socket.txt", CFile::modeRead, false},
      {"null.txt", CFile::modeRead, false},
      {"null.txt", CFile::modeReadWrite, false},
      {"null.txt", CFile::modeWrite, true},  // a device written to never waits for a peer
      {"folder.txt", CFile::modeRead, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " flags " + std::to_string(c.flags));
    CFile file;
    CFileException e;
    EXPECT_EQ(file.Open(d + "/" + c.name, c.flags, &e), c.opens ? TRUE : FALSE);
    if (!c.opens) {
      EXPECT_NE(e.m_cause, CFileException::none);
      EXPECT_NE(e.GetErrorMessage().find(c.name), std::string::npos);
    }
  }
  EXPECT_EQ(fsys::ReadWholeFile(d + "/mail.txt"), "text");
  // nullopt means refused, not empty: reading /dev/null would have given an empty string.
  EXPECT_EQ(fsys::ReadWholeFile(d + "/pipe.txt"), std::nullopt);
  EXPECT_EQ(fsys::ReadWholeFile(d + "/null.txt"), std::nullopt);
  // The pipe is untouched: its other end still finds nobody there.
  struct stat st;
  // One case above opened the pipe with modeCreate, which must not have put a plain file in its
  // place.
  ASSERT_EQ(::stat((d + "/pipe.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ::close(sock);
}

// File names that CP932 cannot hold come back from the system's text exactly, so
// a folder such as /home/josé/ works like any other.
TEST(FsPaths, EveryFileSystemNameSurvivesTheSystemsText) {
  const std::string names[] = {
      "plain/ascii",
      "/home/\xE3\x81\x82\xE3\x81\x84/\xE8\xA1\xA8",  // あい/表 (CP932 holds them)
      "/home/jos\xC3\xA9/prog",                       // é
      "\xEF\xBD\x9E\xE3\x80\x9C",                     // ～ and 〜: CP932 has one code for both
      "\xEE\x82\x80\xEE\x83\xBF",                     // U+E080, U+E0FF: the stand-ins themselves
      "\xF0\x9F\x8E\x89-\xE2\x82\xAC",                // 🎉 and €
      "bad\xFF\xC3(\xE3\x81",                         // not UTF-8
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string text = fsys::FromFsPath(name);
    EXPECT_EQ(fsys::ToFsPath(text), name);
    // The system's own byte walks see whole characters, and "/" stays a separator.
    std::size_t slashes = 0;
    // Steps by whole characters, so a trail byte is never taken for a character of its own.
    for (std::size_t i = 0; i < text.size(); i += cp932::CharLength(text, i))
      if (text[i] == '/') ++slashes;
    EXPECT_EQ(slashes, static_cast<std::size_t>(std::count(name.begin(), name.end(), '/')));
  }
  // Text CP932 holds converts as it always did.
  const std::string japanese = CP932("メール/表示");
  EXPECT_EQ(fsys::FromFsPath(cp932::ToUtf8(japanese)), japanese);
  EXPECT_EQ(fsys::ToFsPath(japanese), cp932::ToUtf8(japanese));
}

TEST(FsPaths, FilesUnderAFolderCp932CannotNameAreFoundAndOpened) {
  const std::string utf8Dir = MakeTempDir("jos\xC3\xA9");
  const std::string dir = fsys::FromFsPath(utf8Dir);
  // Here the path is converted in two pieces and joined, on the next line as a whole; both must
  // name the same folder.
  ASSERT_TRUE(fsys::CreateDirectories(dir + fsys::FromFsPath("/caf\xC3\xA9/x")));
  EXPECT_TRUE(fsys::IsDirectory(fsys::FromFsPath(utf8Dir + "/caf\xC3\xA9/x")));
  WriteFile(utf8Dir + "/na\xC3\xAFve.txt", "kept");
  CFileFind f;
  ASSERT_TRUE(f.FindFile(dir + "/*.TXT"));
  f.FindNextFile();
  // The path the finder gives can be passed straight on, with no conversion by the caller.
  EXPECT_EQ(fsys::ReadWholeFile(f.GetFilePath()), std::optional<std::string>("kept"));
  CFile file;
  ASSERT_TRUE(file.Open(dir + "/new.txt", CFile::modeCreate | CFile::modeWrite));
  file.Close();
  EXPECT_TRUE(lumitest::FileExists(utf8Dir + "/new.txt"));
  // The target is the found file's path plus ".moved", a new name, so the rule against replacing
  // does not apply.
  EXPECT_TRUE(fsys::RenameNoReplace(dir + "/new.txt", f.GetFilePath() + ".moved"));
  EXPECT_TRUE(lumitest::FileExists(utf8Dir + "/na\xC3\xAFve.txt.moved"));
}

}  // namespace
