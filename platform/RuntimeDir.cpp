/*
 * Makes the private runtime folder if needed, then inspects what really has that name. RuntimeDir
 * reduces the detailed result to a path or an empty string.
 */
#include "platform/RuntimeDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

RuntimeDirCheck CheckRuntimeDir() {
  RuntimeDirCheck c;
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  c.path = (xdg && *xdg) ? std::string(xdg) + "/lumivera2001" : "/tmp/lumivera2001-" + std::to_string(::getuid());
  // An existing name is no error yet; the checks below decide whether it will do.
  if (::mkdir(c.path.c_str(), 0700) != 0 && errno != EEXIST) {
    c.problem = RuntimeDirProblem::CannotMake;
    c.error = errno;
    return c;
  }
  struct stat st;
  // lstat does not follow a link, so a link to a folder ends as NotAFolder.
  if (::lstat(c.path.c_str(), &st) != 0) {
    c.problem = RuntimeDirProblem::CannotMake;
    c.error = errno;
  } else if (!S_ISDIR(st.st_mode)) {
    c.problem = RuntimeDirProblem::NotAFolder;
  } else if (st.st_uid != ::getuid()) {
    // A folder that another user made (or could enter) would let them see or fake
    // our windows and locks.
    c.problem = RuntimeDirProblem::OtherOwner;
    c.owner = st.st_uid;
  } else if ((st.st_mode & 077) != 0) {
    // Mode 0755 leaves 055 after the mask and is refused; 0700 leaves 0.
    c.problem = RuntimeDirProblem::OpenToOthers;
    c.mode = st.st_mode & 07777;
  }
  return c;
}

std::string RuntimeDir() {
  RuntimeDirCheck c = CheckRuntimeDir();
  return c.problem == RuntimeDirProblem::None ? c.path : std::string();
}
