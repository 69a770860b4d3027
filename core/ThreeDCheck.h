#pragma once
// What the calendar start needs of the 3D and music layers.

// The process-wide retained-mode object exists (its creation at start succeeded).
bool HasRetainedModeObject();
// The music player's preparation steps all succeeded.
bool PrepareMusicPlayer();
