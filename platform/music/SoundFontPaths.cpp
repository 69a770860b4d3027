/*
 * Returns a fixed list of candidate paths, sf2 before sf3, without looking at the disk, so a
 * listed file may not exist.
 */
#include "platform/music/SoundFontPaths.h"

std::vector<std::string> StandardSoundFontPaths() {
  return {
      "/usr/share/sounds/sf2/default-GM.sf2",        "/usr/share/sounds/sf2/FluidR3_GM.sf2",
      "/usr/share/sounds/sf2/TimGM6mb.sf2",          "/usr/share/soundfonts/default.sf2",
      "/usr/share/soundfonts/FluidR3_GM.sf2",        "/usr/share/sounds/sf3/default-GM.sf3",
      "/usr/share/sounds/sf3/MuseScore_General.sf3",
  };
}
