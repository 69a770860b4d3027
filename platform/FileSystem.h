#pragma once
// Files and folders. Paths at this interface are CP932 (the system's text); the file
// system is UTF-8 (see FsPath.h for the names CP932 cannot hold). Separators are "/".
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FsPath.h"

namespace fsys {

bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);
bool RemoveFile(const std::string& path);
bool CreateDirectory(const std::string& path);  // one level; true when it exists afterwards
bool CreateDirectories(const std::string& path);
// One level, and true only when this call made it (false when it existed already).
bool MakeNewDirectory(const std::string& path);
std::optional<long long> FileSize(const std::string& path);

// Moves a file; never replaces an existing target (fails with errno EEXIST).
bool RenameNoReplace(const std::string& from, const std::string& to);
// Writes a whole file through a temporary file in the same folder, fsync and rename:
// readers see the old or the new content, never a part.
bool AtomicReplaceFile(const std::string& path, std::string_view bytes);
// Flushes a folder's entries (made, renamed or removed names) to disk; false when
// that fails.
bool SyncFolder(const std::string& path);
// Flushes everything written to the file system that holds path: one call where a
// flush of each of many files would cost a disk flush each.
bool SyncFileSystem(const std::string& path);
// Birth time where the file system keeps it, else the modification time.
std::optional<std::time_t> GetCreationTime(const std::string& path);

// Opens a file for the open(2) flags given without ever waiting on the way: a
// folder, a pipe, a socket or a device (what another process may have put where the
// programs look for their files) is refused, so no open or read can hang on it. A
// file opened for writing only may also be a character device (the null device).
// The descriptor, or -1 with errno set (EISDIR for a folder, EINVAL for the rest).
int OpenFileDescriptor(const std::string& path, int flags, int mode = 0644);

// Whole-file read of a regular file; nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Makes a new, empty file that only its owner may read and write, named
// prefix + a unique part + suffix; its path, or nullopt when none can be made.
std::optional<std::string> MakeUniqueFile(const std::string& prefix, const std::string& suffix);
// Makes a file readable and writable by its owner only.
bool SetOwnerOnly(const std::string& path);
// The id of this process.
int ProcessId();
// The running program's own file ("" when the system does not say).
std::string ExecutablePath();

}  // namespace fsys

// The framework's file finder: FindFile(pattern) with "*" and "?" in the last
// component, matched without regard to case; then FindNextFile() moves to each
// match and returns FALSE when the match it moved to is the last one. Only files
// and folders match (symbolic links count as what they point to); pipes, sockets
// and devices never do:
//   BOOL more = f.FindFile(p); while (more) { more = f.FindNextFile(); use f; }
class CFileFind {
 public:
  CFileFind() = default;
  ~CFileFind() { Close(); }
  int FindFile(const std::string& pattern);  // TRUE when something matches
  int FindNextFile();
  void Close();

  std::string GetFileName() const;  // CP932
  std::string GetFilePath() const;  // CP932
  bool IsDirectory() const;
  bool IsDots() const;
  bool GetCreationTime(std::time_t* t) const;
  long long GetLength() const;

 private:
  std::string m_dir;  // CP932
  std::vector<std::string> m_names;
  std::size_t m_next = 0;
  std::string m_current;
};
