#pragma once
// Where Debian puts General MIDI SoundFonts, the system's chosen default first
// (the default-GM alternative points at the best one installed).
#include <string>
#include <vector>

std::vector<std::string> StandardSoundFontPaths();
