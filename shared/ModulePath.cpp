#include "shared/ModulePath.h"

#include <unistd.h>

#include <mutex>

#include "platform/FileSystem.h"

namespace {
std::mutex g_mutex;
std::string g_override;

std::string ExecutablePath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  return fsys::FromFsPath(std::string_view(buf, static_cast<size_t>(n)));
}
}  // namespace

std::string CModulePath::GetModulePath() const {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_override.empty()) return g_override;
  }
  return ExecutablePath();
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
