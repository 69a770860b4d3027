#pragma once
// The main program as the tray manager sees it: its executable beside the tray
// manager's own (the program folder), started with one of its run switches, and its
// calendar window, found by dialog class and caption in any process of the user.
#include <string>

#include "platform/WinTypes.h"

namespace main_program {

// The run switches; the calendar run has none.
inline constexpr const char* kCalendar = "";
inline constexpr const char* kSettingsOnly = "/c";
inline constexpr const char* kMail = "/mail";
inline constexpr const char* kNewMail = "/newmail";
inline constexpr const char* kMailAuto = "/mail_auto";

// The caption of the calendar window.
inline constexpr const char* kCalendarCaption = "Lumivera 2001";

// "<program folder>/Lumivera2001".
std::string ExecutablePath();
// Starts the main program with the switch as its one argument (none for ""). The
// folder may hold blanks: the arguments are a vector, never a shell line. The
// result is the platform's; callers do not examine it.
bool Start(const std::string& runSwitch);
// The calendar window, or nullptr.
HWND FindCalendarWindow();

}  // namespace main_program
