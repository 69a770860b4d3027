#include "shared/ModulePath.h"

#include <mutex>

#include "platform/FileSystem.h"

namespace {
std::mutex g_mutex;
std::string g_override;
}  // namespace

std::string CModulePath::GetModulePath() const {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_override.empty()) return g_override;
  }
  return fsys::ExecutablePath();
}

std::string CModulePath::GetModuleDir() const {
  std::string path = GetModulePath();
  // "/" is never a trail byte of a two-byte character, so a byte search is safe.
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  // An executable in the root folder gives "" (paths are joined with "/").
  return path.substr(0, slash);
}

void CModulePath::OverrideForTesting(const std::string& programDir, const std::string& exeName) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_override = programDir.empty() ? std::string() : programDir + "/" + exeName;
}
