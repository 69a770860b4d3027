#pragma once
// The state file that describes a running test desktop: one "NAME=value" per
// line (DISPLAY, DBUS_SESSION_BUS_ADDRESS, the pids, the folder). The desktop
// fixture writes it; the test main reads it before the application exists.
#include <map>
#include <string>

namespace lumitest {

using DesktopState = std::map<std::string, std::string>;

// False when the file cannot be read or holds no DISPLAY.
bool ReadDesktopState(const std::string& path, DesktopState* state);
// Written whole under a temporary name and renamed into place, so a reader never
// sees half a file.
bool WriteDesktopState(const std::string& path, const DesktopState& state);

}  // namespace lumitest
