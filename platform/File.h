#pragma once
// The framework's files: CFile (binary) and CStdioFile (text lines; "\n" is written
// as CR LF and CR LF is read back as a line end). Errors throw CFileException with
// the cause and the file name. Paths are CP932.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/WinTypes.h"

class CFileException : public std::exception {
 public:
  enum Cause {
    none = 0,
    generic,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile,
    alreadyExists
  };
  CFileException() = default;
  CFileException(int cause, int osError, std::string fileName);
  const char* what() const noexcept override { return m_what.c_str(); }
  // The text for the user, CP932.
  std::string GetErrorMessage() const;

  int m_cause = none;
  int m_lOsError = 0;
  std::string m_strFileName;

 private:
  std::string m_what;
};

class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  CFile() = default;
  CFile(const std::string& path, UINT flags);  // throws CFileException
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  virtual BOOL Open(const std::string& path, UINT flags, CFileException* error = nullptr);
  virtual UINT Read(void* buffer, UINT count);
  virtual void Write(const void* buffer, UINT count);
  std::uint64_t Seek(std::int64_t offset, UINT from);
  std::uint64_t SeekToEnd() { return Seek(0, end); }
  void SeekToBegin() { Seek(0, begin); }
  std::uint64_t GetPosition() const;
  std::uint64_t GetLength() const;
  void SetLength(std::uint64_t length);
  void Flush();
  virtual void Close();
  void Abort();  // closes, never throws
  bool IsOpen() const { return m_fd >= 0; }
  const std::string& GetFilePath() const { return m_path; }

  // Renames without replacing an existing target; removes a file.
  static void Rename(const std::string& oldName, const std::string& newName);
  static void Remove(const std::string& fileName);

 protected:
  [[noreturn]] void Throw(int osError) const;
  int m_fd = -1;
  std::string m_path;
};

class CStdioFile : public CFile {
 public:
  CStdioFile() = default;
  CStdioFile(const std::string& path, UINT flags) : CFile(path, flags) {}
  // The next line without its line end; FALSE at the end of the file.
  BOOL ReadString(std::string& line);
  // Writes text, each "\n" as CR LF.
  void WriteString(const std::string& text);
  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  void Close() override;
  BOOL Open(const std::string& path, UINT flags, CFileException* error = nullptr) override;

 private:
  std::string m_readBuf;
  std::size_t m_readPos = 0;
  bool m_eof = false;
};
