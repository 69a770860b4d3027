/*
 * Builds the notice for a failing settings store and registers a handler that shows it with the
 * folder the store reports.
 */
#include "shared/SettingsStoreNotice.h"

#include "platform/Registry.h"
#include "platform/Resources.h"
#include "platform/WinTypes.h"

namespace {

constexpr UINT IDS_SETTINGS_STORE_FAILED = 1030;

}  // namespace

StopNoticeText SettingsStoreNotice(const std::string& folder) {
  return WithPath(LoadString(IDS_SETTINGS_STORE_FAILED), folder);
}

void InstallSettingsStoreNotice() {
  registry::SetFailureHandler([](const std::string& folder) { ShowStopNotice(SettingsStoreNotice(folder)); });
}
