/*
 * Turns a failed folder check into a message in two encodings and reports it.
 * RuntimeDirUsableOrReport runs the check and RuntimeDirNotice joins a heading that names the
 * folder to a reason chosen by the problem. The wording comes from string resources, filled in by
 * WithText or WithNumber.
 */
#include "shared/RuntimeDirNotice.h"

#include <cstdio>
#include <cstring>

#include "platform/Cp932.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"

namespace {

constexpr UINT IDS_RUNTIME_DIR_REFUSED = 1020;
constexpr UINT IDS_RUNTIME_DIR_CANNOT_MAKE = 1021;
constexpr UINT IDS_RUNTIME_DIR_NOT_A_FOLDER = 1022;
constexpr UINT IDS_RUNTIME_DIR_OTHER_OWNER = 1023;
constexpr UINT IDS_RUNTIME_DIR_OPEN = 1024;

// Replaces the one "%s" of a template (the placeholder is ASCII, never a trail byte).
std::string WithText(const std::string& format, const std::string& text) {
  std::string out = format;
  std::size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, text);
  return out;
}

// The resource text itself is the printf format, so it must hold exactly one conversion, for an
// unsigned value. A result over 511 bytes is cut.
std::string WithNumber(const std::string& format, unsigned value) {
  char buf[512];
  std::snprintf(buf, sizeof buf, format.c_str(), value);
  return buf;
}

}  // namespace

RuntimeDirNoticeText RuntimeDirNotice(const RuntimeDirCheck& check) {
  std::string reason;  // CP932
  switch (check.problem) {
    case RuntimeDirProblem::None:
      return {};
    case RuntimeDirProblem::CannotMake:
      reason = WithText(LoadString(IDS_RUNTIME_DIR_CANNOT_MAKE), cp932::FromUtf8(std::strerror(check.error)));
      break;
    case RuntimeDirProblem::NotAFolder:
      reason = LoadString(IDS_RUNTIME_DIR_NOT_A_FOLDER);
      break;
    case RuntimeDirProblem::OtherOwner:
      reason = WithNumber(LoadString(IDS_RUNTIME_DIR_OTHER_OWNER), check.owner);
      break;
    case RuntimeDirProblem::OpenToOthers:
      reason = WithNumber(LoadString(IDS_RUNTIME_DIR_OPEN), check.mode);
      break;
  }
  const std::string head = LoadString(IDS_RUNTIME_DIR_REFUSED);
  RuntimeDirNoticeText t;
  // The box shows what CP932 can show of the path; standard error has it exact.
  t.cp932 = WithText(head, cp932::FromUtf8(check.path)) + "\n" + reason;
  // The heading is converted before the path goes in, so the path itself never passes through
  // CP932.
  t.utf8 = WithText(cp932::ToUtf8(head), check.path) + "\n" + cp932::ToUtf8(reason);
  return t;
}

bool RuntimeDirUsableOrReport() {
  const RuntimeDirCheck check = CheckRuntimeDir();
  if (check.problem == RuntimeDirProblem::None) return true;
  const RuntimeDirNoticeText t = RuntimeDirNotice(check);
  // Written before the box appears, so the text is out before the user answers.
  std::fprintf(stderr, "%s\n", t.utf8.c_str());
  AfxMessageBox(t.cp932, MB_ICONSTOP);
  return false;
}
