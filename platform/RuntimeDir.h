#pragma once
// The runtime folder of the programs: locks and window sockets.
// $XDG_RUNTIME_DIR/lumivera2001/, else /tmp/lumivera2001-<uid>/; made 0700, refused
// when it belongs to another user or others can enter it.
#include <string>

enum class RuntimeDirProblem {
  None,
  CannotMake,    // mkdir failed (error holds errno)
  NotAFolder,    // something else has the name (a file, a link)
  OtherOwner,    // owned by another user (owner holds that uid)
  OpenToOthers,  // group or others may enter it (mode holds the permission bits)
};

struct RuntimeDirCheck {
  std::string path;  // UTF-8, without trailing slash; set even when refused
  RuntimeDirProblem problem = RuntimeDirProblem::None;
  int error = 0;
  unsigned owner = 0;
  unsigned mode = 0;
};

// Makes the folder when missing and checks it.
RuntimeDirCheck CheckRuntimeDir();

std::string RuntimeDir();  // the path when usable; "" when refused
