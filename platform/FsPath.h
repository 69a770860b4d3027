#pragma once
// File-system paths between the system's CP932 text and the UTF-8 names of the
// file system, without loss: a character that CP932 cannot hold (the "é" of
// /home/josé), or would give back as another, travels inside the CP932 path as
// stand-ins (Cp932.h), and turns back into its bytes on the way out. Such a path
// opens the same file it was read from.
#include <string>
#include <string_view>

namespace fsys {

std::string ToFsPath(std::string_view cp932Path);   // to UTF-8
std::string FromFsPath(std::string_view utf8Path);  // to CP932

}  // namespace fsys
