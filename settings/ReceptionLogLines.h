#pragma once
// Today's reception log as the mail display page lists it: the lines of the file
// that end in CR LF, read 255 bytes at a time. A line without CR LF within those
// bytes (the last line without an end, or a line of more than 253 bytes) ends the
// list; a missing file gives no lines and a read error keeps the lines read so far.
#include <string>
#include <vector>

namespace reception_log {

std::vector<std::string> ReadLines(const std::string& path);  // CP932 path and lines

// The log of today under the program folder.
std::string TodaysLogPath();

}  // namespace reception_log
