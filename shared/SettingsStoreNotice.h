#pragma once
// A settings store that cannot be read or written shows defaults and loses every
// change: the user is told once per process, in a message box (stop icon) and on
// standard error, with the store's folder named, so that nothing changed is
// dropped without a word.
#include <string>

#include "shared/StopNotice.h"

// The message for the folder (UTF-8 path).
StopNoticeText SettingsStoreNotice(const std::string& folder);

// Makes the settings store report its first failure so. Each program calls it
// before its first setting is read.
void InstallSettingsStoreNotice();
