/*
 * Builds the main program's path from the module folder and leaves starting it and finding its
 * window to the platform layer.
 */
#include "tray/MainProgram.h"

#include <vector>

#include "platform/Process.h"
#include "platform/WindowFind.h"
#include "shared/ModulePath.h"

namespace main_program {

std::string ExecutablePath() { return CModulePath().GetModuleDir() + "/Lumivera2001"; }

bool Start(const std::string& runSwitch) {
  std::vector<std::string> arguments;
  // Pushing an empty switch would pass an empty argument instead of none.
  if (!runSwitch.empty()) arguments.push_back(runSwitch);
  return StartProgram(ExecutablePath(), arguments);
}

HWND FindCalendarWindow() { return FindWindow(kDialogClassName, kCalendarCaption); }

}  // namespace main_program
