/*
 * Gives the two directions of path conversion and keeps no state.
 */
#include "platform/FsPath.h"

#include "platform/Cp932.h"

namespace fsys {

std::string FromFsPath(std::string_view p) { return cp932::FromUtf8Exact(p); }

std::string ToFsPath(std::string_view p) { return cp932::ToUtf8(p); }

}  // namespace fsys
