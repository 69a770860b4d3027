// Paints the eight built-in background pictures of the calendar, IMAGE00 to
// IMAGE07, as 24-bit bitmaps 640 x 480. Each picture has its own fixed seed,
// so every build paints the same pictures.
//
//   spacepics <output folder>
#include <cstdio>
#include <iostream>
#include <string>

#include "tools/spacepics/Scenes.h"

using namespace spacepics;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: spacepics <output folder>\n";
    return 2;
  }
  using Painter = void (*)(Canvas&, Random&);
  const Painter painters[8] = {PaintEarthrise,   PaintSpiralGalaxy, PaintCrabNebula, PaintProbeWithDisc,
                               PaintEagleNebula, PaintRingedPlanet, PaintComet,      PaintProbe};
  for (int i = 0; i < 8; ++i) {
    Canvas canvas(640, 480);
    Random rng(0x4C554D49u + 7919u * std::uint64_t(i));
    painters[i](canvas, rng);
    char name[32];
    std::snprintf(name, sizeof name, "/IMAGE%02d.BMP", i);
    if (!canvas.WriteBmp(argv[1] + std::string(name), 1000u + i)) {
      std::cerr << "spacepics: cannot write " << name << "\n";
      return 1;
    }
  }
  return 0;
}
