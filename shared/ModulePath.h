#pragma once
// The program folder: where the running executable lies. The system's own files
// are found relative to it. The paths are CP932 text that names the folder exactly,
// also where CP932 cannot hold its characters (see platform/FsPath.h).
#include <string>

class CModulePath {
 public:
  // The folder of the executable, without a trailing "/" (CP932).
  std::string GetModuleDir() const;
  // The full path of the executable (CP932).
  std::string GetModulePath() const;

  // Tests run the system in a temporary program folder: the executable is taken to
  // be <programDir>/<exeName>. An empty folder restores the real one.
  static void OverrideForTesting(const std::string& programDir, const std::string& exeName = "Lumivera2001");
};
