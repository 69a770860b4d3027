#pragma once
// File-system paths between the system's CP932 text and the UTF-8 names of the
// file system, without loss: a character that CP932 cannot hold (the "é" of
// /home/josé) travels inside the CP932 path as one private-use character per UTF-8
// byte (U+E080..U+E0FF, CP932 F0C1..F184), and turns back into those bytes on the
// way out. Such a path opens the same file it was read from; shown as text, the
// stand-ins are not readable.
#include <string>
#include <string_view>

namespace fsys {

std::string ToFsPath(std::string_view cp932Path);   // to UTF-8
std::string FromFsPath(std::string_view utf8Path);  // to CP932

}  // namespace fsys
