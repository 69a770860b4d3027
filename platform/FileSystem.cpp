/*
 * Converts CP932 paths with ToFsPath on the way to each system call, and names with FromFsPath on
 * the way back. The fsys functions keep no state and report failure through their result, with no
 * exceptions of their own. CFileFind does hold state: FindFile takes a sorted snapshot of the
 * matching names, FindNextFile steps through it, and the getters then query the current name on
 * disk afresh.
 */
#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/Cp932.h"

namespace fsys {

bool Exists(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a link whose target is gone counts as not existing.
  return ::stat(ToFsPath(path).c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(ToFsPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(const std::string& path) { return ::unlink(ToFsPath(path).c_str()) == 0; }

bool CreateDirectory(const std::string& path) {
  // EEXIST alone is not enough, since a plain file may hold the name.
  return ::mkdir(ToFsPath(path).c_str(), 0777) == 0 || (errno == EEXIST && IsDirectory(path));
}

// Makes each level in turn: "/x/y" tries "/x", then "/x/y". Starting at 1 keeps the leading "/"
// from yielding an empty part. Scanning bytes works because "/" (0x2F) is never a CP932 trail
// byte. An empty path returns true and makes nothing.
bool CreateDirectories(const std::string& path) {
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      if (!IsDirectory(part) && !CreateDirectory(part)) return false;
    }
  }
  return true;
}

std::optional<long long> FileSize(const std::string& path) {
  struct stat st;
  if (::stat(ToFsPath(path).c_str(), &st) != 0) return std::nullopt;
  return static_cast<long long>(st.st_size);
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  std::string a = ToFsPath(from), b = ToFsPath(to);
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Only these two errors mean the flag or the call is unsupported; others, EEXIST among them, are
  // final and stay in errno for the caller.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the flag: a hard link fails on an existing target too.
  if (::link(a.c_str(), b.c_str()) != 0) return false;
  ::unlink(a.c_str());
  return true;
}

bool AtomicReplaceFile(const std::string& path, std::string_view bytes) {
  std::string target = ToFsPath(path);
  // In the target's folder because rename cannot cross file systems. The process id and random
  // number keep writers apart, and O_EXCL makes a clash fail rather than share a file.
  std::string tmp = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // The data must be on disk before the rename, or a crash could leave the new name on incomplete
  // content.
  ok = ok && ::fsync(fd) == 0;
  // close stands first so that it runs even when an earlier step failed.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

namespace {
bool SyncPath(const std::string& path, int flags) {
  const int fd = ::open(ToFsPath(path).c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}
}  // namespace

// An empty path means the root, which is what is left of "/name" when it is cut before its last
// slash. O_DIRECTORY makes anything but a folder fail.
bool SyncFolder(const std::string& path) { return SyncPath(path.empty() ? "/" : path, O_RDONLY | O_DIRECTORY); }

bool SyncFileSystem(const std::string& path) {
  const int fd = ::open(ToFsPath(path.empty() ? "/" : path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::syncfs(fd) == 0;
  ::close(fd);
  return ok;
}

std::optional<std::time_t> GetCreationTime(const std::string& path) {
  struct statx sx;
  if (::statx(AT_FDCWD, ToFsPath(path).c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0) return std::nullopt;
  // The mask tells which fields the file system really filled in; without this bit the birth time
  // holds nothing usable.
  if (sx.stx_mask & STATX_BTIME) return static_cast<std::time_t>(sx.stx_btime.tv_sec);
  return static_cast<std::time_t>(sx.stx_mtime.tv_sec);
}

int OpenFileDescriptor(const std::string& path, int flags, int mode) {
  // Non-blocking for the open only: the open of a pipe would wait for its other end.
  const int fd = ::open(ToFsPath(path).c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat st;
  int refusal = 0;
  // Checks the open descriptor, not the path, so the file tested is the file returned even if the
  // name is replaced meanwhile.
  if (::fstat(fd, &st) != 0)
    refusal = errno;
  else if (S_ISDIR(st.st_mode))
    refusal = EISDIR;
  else if (!S_ISREG(st.st_mode) && !(S_ISCHR(st.st_mode) && (flags & O_ACCMODE) == O_WRONLY))
    refusal = EINVAL;
  // Goes back to blocking mode unless the caller asked for O_NONBLOCK itself.
  if (refusal == 0 && !(flags & O_NONBLOCK) && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    refusal = errno;
  if (refusal != 0) {
    ::close(fd);
    // Set after the close, which may change errno; CFile::Open derives its cause from this value.
    errno = refusal;
    return -1;
  }
  return fd;
}

// Reads until the end instead of relying on a size, so a file that grows meanwhile is still
// followed. An empty file gives an empty string; an error midway discards what was read.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  const int fd = OpenFileDescriptor(path, O_RDONLY);
  if (fd < 0) return std::nullopt;
  std::string out;
  char buf[65536];
  bool err = false;
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0;
      break;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (err) return std::nullopt;
  return out;
}

std::optional<std::string> MakeUniqueFile(const std::string& prefix, const std::string& suffix) {
  const std::string fsSuffix = ToFsPath(suffix);
  std::string pattern = ToFsPath(prefix) + "XXXXXX" + fsSuffix;
  // mkstemps overwrites the six X in place and needs the suffix length in file-system bytes, which
  // can differ from its CP932 length. The file stays behind, so the name remains taken.
  const int fd = ::mkstemps(pattern.data(), static_cast<int>(fsSuffix.size()));
  if (fd < 0) return std::nullopt;
  ::close(fd);  // mkstemps makes it 0600
  return FromFsPath(pattern);
}

bool MakeNewDirectory(const std::string& path) { return ::mkdir(ToFsPath(path).c_str(), 0777) == 0; }

bool SetOwnerOnly(const std::string& path) { return ::chmod(ToFsPath(path).c_str(), 0600) == 0; }

int ProcessId() { return static_cast<int>(::getpid()); }

std::string ExecutablePath() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  // readlink writes no terminating zero, so the length must come from n.
  return FromFsPath(std::string_view(buf, static_cast<size_t>(n)));
}

}  // namespace fsys

int CFileFind::FindFile(const std::string& pattern) {
  Close();
  std::size_t slash = pattern.rfind('/');
  m_dir = slash == std::string::npos ? std::string(".") : pattern.substr(0, slash);
  std::string mask = fsys::ToFsPath(slash == std::string::npos ? pattern : pattern.substr(slash + 1));
  DIR* d = ::opendir(fsys::ToFsPath(m_dir.empty() ? "/" : m_dir).c_str());
  if (!d) return 0;
  while (dirent* e = ::readdir(d)) {
    // Compared in the file system's encoding, hence the converted mask. "*" also matches "." and
    // "..", so callers skip those with IsDots.
    if (::fnmatch(mask.c_str(), e->d_name, FNM_CASEFOLD) != 0) continue;
    bool fileOrFolder = e->d_type == DT_REG || e->d_type == DT_DIR;
    // The entry type does not settle these two; fstatat follows the link, and a dangling one is
    // left out.
    if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st;
      fileOrFolder = ::fstatat(::dirfd(d), e->d_name, &st, 0) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
    }
    if (fileOrFolder) m_names.push_back(fsys::FromFsPath(e->d_name));
  }
  ::closedir(d);
  // readdir promises no order; sorting by CP932 bytes makes runs repeatable.
  std::sort(m_names.begin(), m_names.end());
  return m_names.empty() ? 0 : 1;
}

// With two matches the first call returns 1 and the second 0, yet both set a valid current name. A
// further call returns 0 and leaves the name as it is.
int CFileFind::FindNextFile() {
  if (m_next >= m_names.size()) return 0;
  m_current = m_names[m_next++];
  return m_next < m_names.size() ? 1 : 0;
}

void CFileFind::Close() {
  m_names.clear();
  m_next = 0;
  m_current.clear();
}

std::string CFileFind::GetFileName() const { return m_current; }
std::string CFileFind::GetFilePath() const { return m_dir + "/" + m_current; }
bool CFileFind::IsDirectory() const { return fsys::IsDirectory(GetFilePath()); }
bool CFileFind::IsDots() const { return m_current == "." || m_current == ".."; }

bool CFileFind::GetCreationTime(std::time_t* t) const {
  auto c = fsys::GetCreationTime(GetFilePath());
  // On failure *t keeps its old value.
  if (!c) return false;
  *t = *c;
  return true;
}

// A file that has vanished since FindFile gives 0, the same as an empty one.
long long CFileFind::GetLength() const { return fsys::FileSize(GetFilePath()).value_or(0); }
