/*
 * Turns the result of the runtime folder check into a message and shows it. The first text names
 * the folder, and a second line gives the reason, chosen by the problem found.
 * RuntimeDirUsableOrReport is the entry for a program start: it stays silent for a usable folder.
 */
#include "shared/RuntimeDirNotice.h"

#include <cstdio>
#include <cstring>

#include "platform/Cp932.h"
#include "platform/Resources.h"
#include "platform/WinTypes.h"

namespace {

constexpr UINT IDS_RUNTIME_DIR_REFUSED = 1020;
constexpr UINT IDS_RUNTIME_DIR_CANNOT_MAKE = 1021;
constexpr UINT IDS_RUNTIME_DIR_NOT_A_FOLDER = 1022;
constexpr UINT IDS_RUNTIME_DIR_OTHER_OWNER = 1023;
constexpr UINT IDS_RUNTIME_DIR_OPEN = 1024;

std::string WithNumber(const std::string& format, unsigned value) {
  // Holds at most 511 bytes of text; snprintf cuts anything longer and still ends it with a zero.
  char buf[512];
  std::snprintf(buf, sizeof buf, format.c_str(), value);
  return buf;
}

}  // namespace

StopNoticeText RuntimeDirNotice(const RuntimeDirCheck& check) {
  std::string reason;  // CP932
  switch (check.problem) {
    case RuntimeDirProblem::None:
      // No problem gives an empty notice.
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
  StopNoticeText t = WithPath(LoadString(IDS_RUNTIME_DIR_REFUSED), check.path);
  // The reason goes into both encodings, so the two texts keep saying the same.
  t.cp932 += "\n" + reason;
  t.utf8 += "\n" + cp932::ToUtf8(reason);
  return t;
}

bool RuntimeDirUsableOrReport() {
  const RuntimeDirCheck check = CheckRuntimeDir();
  if (check.problem == RuntimeDirProblem::None) return true;
  ShowStopNotice(RuntimeDirNotice(check));
  return false;
}
