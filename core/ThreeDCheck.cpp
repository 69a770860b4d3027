#include "core/ThreeDCheck.h"

#include "core/music/DirectMusicPlayer.h"

// The 3D view is not part of this build yet: the calendar runs without it.
bool HasRetainedModeObject() { return true; }

bool PrepareMusicPlayer() {
  // Each step only after all before it came through.
  CDirectMusicPlayer& player = TheDirectMusicPlayer();
  return player.InitCOM() && player.CreatePerformance() && player.InitPerformance() && player.AddDefaultPort() &&
         player.CreateLoader();
}
