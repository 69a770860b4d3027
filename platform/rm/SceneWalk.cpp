/*
 * Flattens a frame tree into lists of visuals and lights with world transforms. Entries hold raw
 * pointers, so the frames must keep their objects while the lists are used.
 */
#include "platform/rm/SceneWalk.h"

namespace rm {
namespace {

void Walk(const Frame* frame, const Affine& world, std::vector<SceneVisual>* visuals, std::vector<SceneLight>* lights) {
  if (visuals)
    for (const Ptr<Visual>& v : frame->GetVisuals()) visuals->push_back({v.Get(), frame, world});
  if (lights)
    for (const Ptr<Light>& l : frame->GetLights()) lights->push_back({l.Get(), world});
  for (const Ptr<Frame>& child : frame->GetChildren())
    Walk(child.Get(), world * child->LocalTransform(), visuals, lights);
}

}  // namespace

void CollectScene(const Frame* root, std::vector<SceneVisual>* visuals, std::vector<SceneLight>* lights) {
  if (!root) return;
  // Starts from the root's own world transform, so a subtree lands in its true place.
  Walk(root, root->WorldTransform(), visuals, lights);
}

}  // namespace rm
