/*
 * Prepares, in a fresh temporary folder, the runtime folder states listed in one table, and builds
 * the texts a test looks for in the refusal. MakeRefusedRuntimeDir picks its branch by the row's
 * name, so the names in the table and in the branches have to match.
 */
#include "tests/support/RefusedRuntimeDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/TestEnv.h"

namespace lumitest {

const std::vector<RefusedRuntimeDir>& RefusedRuntimeDirs() {
  static const std::vector<RefusedRuntimeDir> ways = {
      {"open-to-others", "他のユーザーにも開かれています (権限 0755)", false},
      {"cannot-make", "このフォルダーを作れません", false},
      {"not-a-folder", "フォルダーではありません", false},
      {"other-owner", "別のユーザー (uid 4242) のもの", true},
  };
  return ways;
}

std::string MakeRefusedRuntimeDir(const RefusedRuntimeDir& way) {
  const std::string name = way.name;
  std::string runtime = MakeTempDir(name);
  const std::string folder = RuntimeFolderUnder(runtime);
  bool made = true;
  if (name == "open-to-others") {
    // The umask cuts the mode given to mkdir but not that of chmod, so the folder ends as 0755
    // under any umask.
    made = ::mkdir(folder.c_str(), 0700) == 0 && ::chmod(folder.c_str(), 0755) == 0;
  } else if (name == "cannot-make") {
    // The folder's parents do not exist, so a plain mkdir of it fails.
    runtime += "/missing/parent";
  } else if (name == "not-a-folder") {
    WriteFile(folder, "");
  } else if (name == "other-owner") {
    made = ::mkdir(folder.c_str(), 0700) == 0 && ::chown(folder.c_str(), 4242, 4242) == 0;
  } else {
    throw std::logic_error("no such refused runtime folder: " + name);
  }
  if (!made) throw std::runtime_error("cannot prepare " + folder);
  return runtime;
}

std::string RuntimeFolderUnder(const std::string& xdgRuntimeDir) { return xdgRuntimeDir + "/lumivera2001"; }

std::string RefusedRuntimeDirHeadline(const std::string& xdgRuntimeDir) {
  return "実行時フォルダー「" + RuntimeFolderUnder(xdgRuntimeDir) + "」を使えない";
}

}  // namespace lumitest
