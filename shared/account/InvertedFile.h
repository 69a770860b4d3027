#pragma once
// A file whose every stored byte is the bitwise complement of the logical byte.
// Only reading and writing differ from a plain file: opening, seeking, lengths and
// positions are the plain file's, so a caller seeks in it as in any file.
#include <string>

#include "platform/File.h"

class CInvertedFile : public CFile {
 public:
  CInvertedFile() = default;
  CInvertedFile(const std::string& path, UINT flags) : CFile(path, flags) {}

  // Up to count logical bytes; the number read, 0 at the end of the file.
  UINT Read(void* buffer, UINT count) override;
  // Writes count logical bytes; a write error throws as from a plain file.
  void Write(const void* buffer, UINT count) override;

  // Everything from the current position to the end, as logical bytes.
  std::string ReadToEnd();

  // The complement of each byte, in place (its own inverse).
  static void Invert(void* bytes, std::size_t count);
};
