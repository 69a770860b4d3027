/*
 * Reads the outlines of a text's glyphs with FreeType and returns them as contours in unscaled
 * font units, set side by side along the baseline. LoadTextOutline walks the text and moves the
 * offset for each glyph; FreeType then calls the four functions above it, which add segments to
 * the contour opened last. Each segment starts at the pen, the point where the one before it
 * ended.
 */
#include "tools/glyphmesh/FontOutline.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <stdexcept>

namespace glyphmesh {
namespace {

struct Decomposer {
  std::vector<Contour>* out;
  Pt pen;
  Pt offset;
  Pt At(const FT_Vector* v) const { return {double(v->x) + offset.x, double(v->y) + offset.y}; }
};

int MoveTo(const FT_Vector* to, void* user) {
  auto* d = static_cast<Decomposer*>(user);
  d->out->emplace_back();
  d->pen = d->At(to);
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  auto* d = static_cast<Decomposer*>(user);
  Segment s;
  s.order = 1;
  s.p[0] = d->pen;
  s.p[1] = d->At(to);
  // FreeType closes a contour with a line to its start, which has no length when the outline is
  // already there.
  if (!(s.p[0] == s.p[1])) d->out->back().push_back(s);
  d->pen = s.p[1];
  return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* d = static_cast<Decomposer*>(user);
  Segment s;
  s.order = 2;
  s.p[0] = d->pen;
  s.p[1] = d->At(control);
  s.p[2] = d->At(to);
  d->out->back().push_back(s);
  d->pen = s.p[2];
  return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* d = static_cast<Decomposer*>(user);
  Segment s;
  s.order = 3;
  s.p[0] = d->pen;
  s.p[1] = d->At(c1);
  s.p[2] = d->At(c2);
  s.p[3] = d->At(to);
  d->out->back().push_back(s);
  d->pen = s.p[3];
  return 0;
}

}  // namespace

std::vector<Contour> LoadTextOutline(const std::string& fontPath, const std::string& text) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library)) throw std::runtime_error("FreeType does not start");
  FT_Face face = nullptr;
  if (FT_New_Face(library, fontPath.c_str(), 0, &face)) {
    FT_Done_FreeType(library);
    throw std::runtime_error("cannot read the font " + fontPath);
  }
  std::vector<Contour> contours;
  Decomposer d{&contours, {}, {}};
  FT_Outline_Funcs funcs{};
  funcs.move_to = MoveTo;
  funcs.line_to = LineTo;
  funcs.conic_to = ConicTo;
  funcs.cubic_to = CubicTo;
  double penX = 0;
  FT_UInt previous = 0;
  std::string error;
  for (unsigned char c : text) {
    const FT_UInt index = FT_Get_Char_Index(face, c);
    if (!index || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) {
      // The error is kept and thrown only after the face and the library have been released.
      error = std::string("the font has no glyph for '") + char(c) + "'";
      break;
    }
    // Kerning needs a glyph before this one. An advance of 600 and a kerning of -50 put the second
    // glyph at 550.
    if (previous && FT_HAS_KERNING(face)) {
      FT_Vector kern{};
      FT_Get_Kerning(face, previous, index, FT_KERNING_UNSCALED, &kern);
      penX += double(kern.x);
    }
    // Set before the decomposing, since the callbacks add it to every point.
    d.offset = {penX, 0};
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &d);
    penX += double(face->glyph->metrics.horiAdvance);
    previous = index;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  if (!error.empty()) throw std::runtime_error(error);
  // Contours closed by a final segment back to their start need nothing more;
  // drop empty ones.
  std::vector<Contour> kept;
  for (Contour& c : contours)
    if (c.size() >= 2) kept.push_back(std::move(c));
  return kept;
}

}  // namespace glyphmesh
