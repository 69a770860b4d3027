#include "core/ThreeDCheck.h"

// The 3D view and the music player are not part of this build yet: the calendar
// runs without them.
bool HasRetainedModeObject() { return true; }
bool PrepareMusicPlayer() { return true; }
