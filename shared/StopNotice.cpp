/*
 * Builds a path notice once per encoding, then reports both forms.
 */
#include "shared/StopNotice.h"

#include <cstdio>

#include "platform/Cp932.h"
#include "platform/MessageBox.h"

std::string WithText(const std::string& format, const std::string& text) {
  std::string out = format;
  const std::size_t at = out.find("%s");
  // A template without "%s" returns unchanged; a "%s" inside text stays literal.
  if (at != std::string::npos) out.replace(at, 2, text);
  return out;
}

StopNoticeText WithPath(const std::string& format, const std::string& path) {
  // Converting before joining keeps each string in one encoding.
  return {WithText(format, cp932::FromUtf8(path)), WithText(cp932::ToUtf8(format), path)};
}

void ShowStopNotice(const StopNoticeText& notice) {
  std::fprintf(stderr, "%s\n", notice.utf8.c_str());
  AfxMessageBox(notice.cp932, MB_ICONSTOP);
}
