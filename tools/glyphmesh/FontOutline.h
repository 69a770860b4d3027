#pragma once
// Glyph outlines of a text line from a font file, as curve segments in the
// font's units (y up), laid out with the font's advances and kerning.
#include <string>
#include <vector>

#include "tools/glyphmesh/Geometry2D.h"

namespace glyphmesh {

struct Segment {
  int order = 1;  // 1 line, 2 quadratic, 3 cubic
  Pt p[4];        // p[0] start ... p[order] end
};

using Contour = std::vector<Segment>;

// Throws std::runtime_error when the font cannot be read or lacks a character.
std::vector<Contour> LoadTextOutline(const std::string& fontPath, const std::string& text);

}  // namespace glyphmesh
