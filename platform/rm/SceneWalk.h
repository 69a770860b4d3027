#pragma once
// The visuals and lights of a frame hierarchy with their world transforms, as
// the renderer and the pick need them.
#include <vector>

#include "platform/rm/Frame.h"

namespace rm {

struct SceneVisual {
  Visual* visual;
  const Frame* frame;  // the frame that holds the visual
  Affine world;
};

struct SceneLight {
  Light* light;
  Affine world;
};

// Depth first, each frame's visuals in their order before its children.
void CollectScene(const Frame* root, std::vector<SceneVisual>* visuals, std::vector<SceneLight>* lights);

}  // namespace rm
