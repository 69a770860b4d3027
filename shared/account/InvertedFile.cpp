/*
 * Complements bytes on their way between memory and a plain CFile, so callers see logical bytes
 * while the disk holds their inverse.
 */
#include "shared/account/InvertedFile.h"

#include <vector>

void CInvertedFile::Invert(void* bytes, std::size_t count) {
  auto* p = static_cast<unsigned char*>(bytes);
  for (std::size_t i = 0; i < count; ++i) p[i] = static_cast<unsigned char>(~p[i]);
}

UINT CInvertedFile::Read(void* buffer, UINT count) {
  const UINT got = CFile::Read(buffer, count);
  // Inverts only the bytes read, so a short read leaves the buffer's tail alone.
  Invert(buffer, got);
  return got;
}

void CInvertedFile::Write(const void* buffer, UINT count) {
  // The caller's bytes stay as they are: the complement goes through a copy.
  const auto* p = static_cast<const unsigned char*>(buffer);
  std::vector<unsigned char> copy(p, p + count);
  Invert(copy.data(), copy.size());
  CFile::Write(copy.data(), count);
}

std::string CInvertedFile::ReadToEnd() {
  std::string out;
  char chunk[65536];
  for (;;) {
    const UINT got = Read(chunk, sizeof chunk);
    // A short read does not end the loop.
    if (got == 0) break;
    out.append(chunk, got);
  }
  return out;
}
