#pragma once
// The runtime folder of the programs: locks and window sockets.
// $XDG_RUNTIME_DIR/lumivera2001/, else /tmp/lumivera2001-<uid>/; made 0700, refused
// (empty result) when it belongs to another user or others can enter it.
#include <string>

std::string RuntimeDir();  // UTF-8 path without trailing slash; "" when refused
