#pragma once
// Writes a progressive mesh file (see platform/rm/PmFormat.h).
#include <string>
#include <vector>

#include "tools/glyphmesh/GlyphSolid.h"

namespace glyphmesh {

struct Level {
  float threshold;
  SolidMesh mesh;
};

bool WriteProgressiveMesh(const std::string& path, const std::vector<Level>& levels);

}  // namespace glyphmesh
