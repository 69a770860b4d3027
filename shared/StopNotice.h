#pragma once
// A notice that names a path and either stops the run or tells that changes are
// lost: shown in a message box (stop icon) and written to standard error. The box
// shows what CP932 can show of the path; standard error has it exact.
#include <string>

struct StopNoticeText {
  std::string cp932;  // for the box
  std::string utf8;   // for standard error
};

// The template (CP932) with its one "%s" replaced by text (the placeholder is
// ASCII, never a trail byte).
std::string WithText(const std::string& format, const std::string& text);
// The template (CP932) with its one "%s" replaced by the path (UTF-8), in both forms.
StopNoticeText WithPath(const std::string& format, const std::string& path);
// Writes the notice to standard error and shows it in a box with the stop icon.
void ShowStopNotice(const StopNoticeText& notice);
