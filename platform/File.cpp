/*
 * Wraps POSIX file descriptors and turns errno values into CFileException. CFile owns one
 * descriptor, -1 while closed, and loops over interrupted and partial transfers, so a caller sees
 * the full count, the end of the file or an exception. CStdioFile puts a read buffer on top that
 * folds CR LF into "\n", while its writes are expanded and passed on at once. A file must be
 * opened before it is read or written, and Open also resets the read state.
 */
#include "platform/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Cp932.h"
#include "platform/FileSystem.h"

namespace {
int CauseOf(int err) {
  switch (err) {
    case ENOENT:
      return CFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return CFileException::badPath;
    case EMFILE:
    case ENFILE:
      return CFileException::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
      return CFileException::accessDenied;
    case ENOSPC:
    case EDQUOT:
      return CFileException::diskFull;
    case EEXIST:
      return CFileException::alreadyExists;
    case EIO:
      return CFileException::hardIO;
    // fsys::OpenFileDescriptor reports a folder as EISDIR, so opening one as a file reads as
    // "access denied" to the user.
    case EISDIR:
      return CFileException::accessDenied;
    default:
      return CFileException::generic;
  }
}
}  // namespace

CFileException::CFileException(int cause, int osError, std::string fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {
  // Built from m_strFileName because fileName has already been moved from. This text is UTF-8,
  // unlike the CP932 of GetErrorMessage.
  m_what = cp932::ToUtf8(m_strFileName) + ": " + std::strerror(osError);
}

std::string CFileException::GetErrorMessage() const {
  const char* what = "ファイル %s にアクセス中にエラーが発生しました。";
  switch (m_cause) {
    case fileNotFound:
      what = "%s が見つかりませんでした。";
      break;
    case badPath:
      what = "%s のパスが正しくありません。";
      break;
    case accessDenied:
      what = "%s にアクセスできません。";
      break;
    case diskFull:
      what = "ディスクがいっぱいのため、%s に書き込めませんでした。";
      break;
    case alreadyExists:
      what = "%s は既に存在します。";
      break;
    default:
      break;
  }
  std::string format = cp932::FromUtf8(what);
  std::string out;
  // A byte search is enough: "%" (0x25) is below the range of CP932 trail bytes. The name is
  // spliced in, not formatted, so a "%" within it does no harm.
  std::size_t at = format.find("%s");
  out = format.substr(0, at) + m_strFileName + format.substr(at + 2);
  return out;
}

CFile::CFile(const std::string& path, UINT flags) {
  CFileException e;
  // During construction this call reaches CFile::Open even for a CStdioFile, whose buffer members
  // are initialised only afterwards.
  if (!Open(path, flags, &e)) throw e;
}

CFile::~CFile() {
  // Does not go through Close, which may throw; an error from this close is dropped. Call Close
  // first where it matters.
  if (m_fd >= 0) ::close(m_fd);
}

// Reports a failed open through the return value and error, but closing a file that was still open
// can throw. The share and type flags have no effect here. Example: modeCreate | modeWrite
// (0x1001) gives O_WRONLY, O_CREAT and O_TRUNC; adding modeNoTruncate (0x3001) keeps the old
// content.
BOOL CFile::Open(const std::string& path, UINT flags, CFileException* error) {
  if (m_fd >= 0) Close();
  int oflags = 0;
  switch (flags & 3) {
    case modeWrite:
      oflags |= O_WRONLY;
      break;
    case modeReadWrite:
      oflags |= O_RDWR;
      break;
    default:
      oflags |= O_RDONLY;
      break;
  }
  if (flags & modeCreate) {
    oflags |= O_CREAT;
    if (!(flags & modeNoTruncate)) oflags |= O_TRUNC;
  }
  m_fd = fsys::OpenFileDescriptor(path, oflags);
  if (m_fd < 0) {
    if (error) *error = CFileException(CauseOf(errno), errno, path);
    return FALSE;
  }
  // Set only on success, so after a failed open GetFilePath still gives the previous name.
  m_path = path;
  return TRUE;
}

void CFile::Throw(int osError) const { throw CFileException(CauseOf(osError), osError, m_path); }

// Loops until count bytes are in, so a result below count means the end of the file, not a short
// read.
UINT CFile::Read(void* buffer, UINT count) {
  char* p = static_cast<char*>(buffer);
  UINT done = 0;
  while (done < count) {
    ssize_t n = ::read(m_fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Throw(errno);
    }
    if (n == 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

void CFile::Write(const void* buffer, UINT count) {
  const char* p = static_cast<const char*>(buffer);
  UINT done = 0;
  while (done < count) {
    ssize_t n = ::write(m_fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Throw(errno);
    }
    // The system may take only part of the data; the loop sends the rest. When it throws, the
    // bytes up to done are already written.
    done += static_cast<UINT>(n);
  }
}

std::uint64_t CFile::Seek(std::int64_t offset, UINT from) {
  int whence = from == end ? SEEK_END : from == current ? SEEK_CUR : SEEK_SET;
  off_t r = ::lseek(m_fd, static_cast<off_t>(offset), whence);
  // Names badSeek itself, since CauseOf would map the EINVAL of a negative target to generic.
  if (r < 0) throw CFileException(CFileException::badSeek, errno, m_path);
  return static_cast<std::uint64_t>(r);
}

std::uint64_t CFile::GetPosition() const {
  off_t r = ::lseek(m_fd, 0, SEEK_CUR);
  if (r < 0) Throw(errno);
  return static_cast<std::uint64_t>(r);
}

std::uint64_t CFile::GetLength() const {
  struct stat st;
  if (::fstat(m_fd, &st) != 0) Throw(errno);
  return static_cast<std::uint64_t>(st.st_size);
}

void CFile::SetLength(std::uint64_t length) {
  if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0) Throw(errno);
}

void CFile::Flush() {
  // fsync answers EINVAL for descriptors that cannot be synced, such as the null device, which can
  // be opened for writing; that is no error here.
  if (m_fd >= 0 && ::fsync(m_fd) != 0 && errno != EINVAL) Throw(errno);
}

void CFile::Close() {
  if (m_fd < 0) return;
  int r = ::close(m_fd);
  // Cleared before the error check: the descriptor is gone even when close fails, and the
  // destructor must not close a number that may by then belong to another file.
  m_fd = -1;
  if (r != 0 && errno != EINTR) Throw(errno);
}

void CFile::Abort() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

void CFile::Rename(const std::string& oldName, const std::string& newName) {
  // An existing target arrives as EEXIST and becomes alreadyExists, though the exception carries
  // the old name.
  if (!fsys::RenameNoReplace(oldName, newName)) throw CFileException(CauseOf(errno), errno, oldName);
}

void CFile::Remove(const std::string& fileName) {
  if (::unlink(fsys::ToFsPath(fileName).c_str()) != 0) throw CFileException(CauseOf(errno), errno, fileName);
}

// Text files: lines end in CR LF on disk. "\n" (0x0A) is never part of a two-byte
// character, so the conversion can work byte by byte.
BOOL CStdioFile::Open(const std::string& path, UINT flags, CFileException* error) {
  m_readBuf.clear();
  m_readPos = 0;
  m_eof = false;
  return CFile::Open(path, flags, error);
}

UINT CStdioFile::Read(void* buffer, UINT count) {
  char* out = static_cast<char*>(buffer);
  UINT done = 0;
  while (done < count) {
    if (m_readPos >= m_readBuf.size()) {
      if (m_eof) break;
      char buf[8192];
      // The qualified call reads raw bytes; an unqualified Read would come back into this method.
      UINT n = CFile::Read(buf, sizeof buf);
      if (n == 0) {
        m_eof = true;
        break;
      }
      m_readBuf.assign(buf, n);
      m_readPos = 0;
    }
    char c = m_readBuf[m_readPos++];
    if (c == '\r') {
      // CR LF reads as "\n"; a lone CR stays.
      if (m_readPos >= m_readBuf.size() && !m_eof) {
        char next;
        // The CR was the last byte of the buffer, so its LF may still be on disk. One byte is
        // fetched to decide; if it is not LF it stays in the buffer as the next character.
        if (CFile::Read(&next, 1) == 1) {
          m_readBuf.assign(1, next);
          m_readPos = 0;
        } else {
          m_eof = true;
        }
      }
      if (m_readPos < m_readBuf.size() && m_readBuf[m_readPos] == '\n') {
        ++m_readPos;
        c = '\n';
      }
    }
    out[done++] = c;
  }
  return done;
}

// A last line without a line end still returns TRUE: "a", CR LF, "b" gives "a", then "b", then
// FALSE. An empty line is TRUE with line empty, so test the result and not the text.
BOOL CStdioFile::ReadString(std::string& line) {
  line.clear();
  char c;
  bool any = false;
  while (Read(&c, 1) == 1) {
    any = true;
    if (c == '\n') return TRUE;
    line += c;
  }
  return any ? TRUE : FALSE;
}

void CStdioFile::WriteString(const std::string& text) { Write(text.data(), static_cast<UINT>(text.size())); }

// Each "\n" gets a CR even if one precedes it, so callers pass bare "\n". The reserve is only a
// guess at the number of lines; the string grows if there are more.
void CStdioFile::Write(const void* buffer, UINT count) {
  const char* p = static_cast<const char*>(buffer);
  std::string out;
  out.reserve(count + count / 16);
  for (UINT i = 0; i < count; ++i) {
    if (p[i] == '\n') out += '\r';
    out += p[i];
  }
  CFile::Write(out.data(), static_cast<UINT>(out.size()));
}

void CStdioFile::Close() {
  // Buffered bytes belong to the old file, and they go first because CFile::Close may throw.
  m_readBuf.clear();
  m_readPos = 0;
  CFile::Close();
}
