#include "shared/SettingsStoreNotice.h"

#include <cstdio>

#include "platform/Cp932.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/Resources.h"

namespace {

constexpr UINT IDS_SETTINGS_STORE_FAILED = 1030;

std::string WithText(std::string format, const std::string& text) {
  const std::size_t at = format.find("%s");
  if (at != std::string::npos) format.replace(at, 2, text);
  return format;
}

}  // namespace

SettingsStoreNoticeText SettingsStoreNotice(const std::string& folder) {
  const std::string format = LoadString(IDS_SETTINGS_STORE_FAILED);
  // The box shows what CP932 can show of the path; standard error has it exact.
  return {WithText(format, cp932::FromUtf8(folder)), WithText(cp932::ToUtf8(format), folder)};
}

void InstallSettingsStoreNotice() {
  registry::SetFailureHandler([](const std::string& folder) {
    const SettingsStoreNoticeText t = SettingsStoreNotice(folder);
    std::fprintf(stderr, "%s\n", t.utf8.c_str());
    AfxMessageBox(t.cp932, MB_ICONSTOP);
  });
}
