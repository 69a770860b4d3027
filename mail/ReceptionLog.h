#pragma once
// The reception log: one text file a day, "tmp/%04d%02d%02d.txt" under the program
// folder, lines "%02d:%02d:%02d %s" with CR LF. The folder is never made: without
// it, lines are dropped.
#include <ctime>
#include <string>

namespace reception_log {

std::string LogPath(const std::string& programDir, const std::tm& local);
std::string LogLine(const std::tm& local, const std::string& text);  // with CR LF
// Appends a line stamped with the current local time; false when it was dropped.
bool Append(const std::string& text);

// The text of a check's result as the dialog shows and logs it (each begins with a
// blank); empty for results without one.
std::string ResultText(int result, unsigned newMails, unsigned total);
// The progress text of a code, from the string table; empty for other codes.
std::string ProgressText(int code);

}  // namespace reception_log
