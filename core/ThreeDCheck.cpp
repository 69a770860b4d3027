#include "core/ThreeDCheck.h"

#include "core/music/DirectMusicPlayer.h"
#include "view3d/Direct3DRM.h"

bool HasRetainedModeObject() { return GetDirect3DRM().GetInterface() != nullptr; }

bool PrepareMusicPlayer() {
  // Each step only after all before it came through.
  CDirectMusicPlayer& player = TheDirectMusicPlayer();
  return player.InitCOM() && player.CreatePerformance() && player.InitPerformance() && player.AddDefaultPort() &&
         player.CreateLoader();
}
