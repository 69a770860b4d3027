#pragma once
// Runtime folders that the programs must refuse, for tests that start a program
// with such a folder and look for its message.
#include <string>
#include <vector>

namespace lumitest {

// One way of being refused, with a part of the reason the message gives (UTF-8).
struct RefusedRuntimeDir {
  const char* name;
  const char* reason;
  bool needsRoot;  // only root can give a folder to another user
};

// Open to others, cannot be made, not a folder, owned by another user.
const std::vector<RefusedRuntimeDir>& RefusedRuntimeDirs();

// A fresh value for XDG_RUNTIME_DIR under which the programs' folder is refused
// in that way.
std::string MakeRefusedRuntimeDir(const RefusedRuntimeDir& way);

// The programs' folder under that XDG_RUNTIME_DIR, and the start of the message
// that names it.
std::string RuntimeFolderUnder(const std::string& xdgRuntimeDir);
std::string RefusedRuntimeDirHeadline(const std::string& xdgRuntimeDir);

}  // namespace lumitest
