#pragma once
// Checks that a mesh is a closed solid with its faces turned outwards.
#include <string>

#include "tools/glyphmesh/GlyphSolid.h"

namespace glyphmesh {

// Every edge (vertices taken by position) is shared by exactly two faces that
// run it in opposite directions, and the enclosed volume is positive.
bool IsClosedSolid(const SolidMesh& mesh, std::string* error);

}  // namespace glyphmesh
