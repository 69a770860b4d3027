// Frame rates of the calendar's month at 800 x 600, side by side in one run:
//
//   settled_fps       the settled month (the day glyphs stand still, the orbit
//                     glyph turns, today's glyph blinks), drawing what changed
//   settled_full_fps  the same, drawing every frame in full
//   moving_fps        every glyph turning, as while the month changes
//   moving_full_fps   the same, drawing every frame in full
//   glminimal_fps     the same triangles from one static vertex buffer of a
//                     bare GL program, with depth test, lighting and read-back
//   moving_of_minimal moving_fps as a share of glminimal_fps
//   moving_render_of_minimal
//                     the same for the rendering and read-back alone: without
//                     moving the scene and drawing the overlay, which the bare
//                     program does not do
//
// Every frame draws the frame-rate figure and the named-day ticker over the
// picture, as the calendar does. The variants take turns for several rounds;
// the figures are the medians of the rounds.
//
//   bench-render3d [--frames N (per round and variant)] [--rounds N] [--glyphs N] [--png FILE]
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/render3d/GlMinimal.h"
#include "bench/render3d/MonthScene.h"

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  int frames = 300, rounds = 5;
  std::size_t glyphLimit = 66;
  std::string png;
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--frames")
      frames = std::max(1, std::atoi(argv[++i]));
    else if (a == "--rounds")
      rounds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--glyphs")
      glyphLimit = std::size_t(std::max(0, std::atoi(argv[++i])));
    else if (a == "--png")
      png = argv[++i];
  }

  bench::MonthScene scene(glyphLimit);
  rm::Device* device = scene.Device().GetInterface();
  const bool partialAtStart = device->GetPartialRedraw();
  bench::GlMinimal minimal;
  if (!minimal.Start(bench::kWidth, bench::kHeight, bench::WorldTriangles(scene.Root().GetInterface()))) {
    std::fprintf(stderr, "bench-render3d: the bare GL program cannot start\n");
    return 1;
  }

  struct Variant {
    const char* name;
    bench::MonthScene::Motion motion;
    bool partial;
    std::vector<double> fps, renderFps;
    double redrawn = 0;  // pixels per frame
  };
  std::vector<Variant> variants = {{"settled_fps", bench::MonthScene::Motion::Settled, true, {}, {}, 0},
                                   {"settled_full_fps", bench::MonthScene::Motion::Settled, false, {}, {}, 0},
                                   {"moving_fps", bench::MonthScene::Motion::Moving, true, {}, {}, 0},
                                   {"moving_full_fps", bench::MonthScene::Motion::Moving, false, {}, {}, 0}};
  std::vector<double> minimalFps;
  char fpsText[32] = "60.0 fps";
  const int warmup = 10;
  for (int r = 0; r < rounds; ++r) {
    for (Variant& v : variants) {
      scene.SetMotion(v.motion);
      device->SetPartialRedraw(v.partial);
      double ms = 0, renderMs = 0;
      long long pixels = 0;
      for (int f = 0; f < warmup + frames; ++f) {
        double render = 0;
        const double t = scene.Frame(fpsText, &render);
        if (f < warmup) continue;
        ms += t;
        renderMs += render;
        pixels += device->LastUpdateFull() ? static_cast<long long>(bench::kWidth) * bench::kHeight
                                           : device->LastRedrawnPixels();
        std::snprintf(fpsText, sizeof fpsText, "%02.1f fps", 1000.0 * (f - warmup + 1) / ms);
      }
      v.fps.push_back(1000.0 * frames / ms);
      v.renderFps.push_back(1000.0 * frames / renderMs);
      v.redrawn += double(pixels) / frames / rounds;
    }
    double ms = 0;
    for (int f = 0; f < warmup + frames; ++f) {
      const double t = minimal.Frame();
      if (f >= warmup) ms += t;
    }
    minimalFps.push_back(1000.0 * frames / ms);
  }
  device->SetPartialRedraw(partialAtStart);

  std::printf("glyphs: %zu glyphs\n", scene.Glyphs());
  std::printf("faces: %zu faces\n", scene.Faces());
  std::printf("glminimal_triangles: %zu triangles\n", minimal.Triangles());
  for (const Variant& v : variants) std::printf("%s: %.1f fps\n", v.name, Median(v.fps));
  std::printf("glminimal_fps: %.1f fps\n", Median(minimalFps));
  std::printf("moving_of_minimal: %.1f %%\n", 100.0 * Median(variants[2].fps) / Median(minimalFps));
  std::printf("moving_render_of_minimal: %.1f %%\n", 100.0 * Median(variants[2].renderFps) / Median(minimalFps));
  std::printf("settled_redrawn: %.0f pixels\n", variants[0].redrawn);
  if (!png.empty()) {
    scene.FaceTheCamera();
    scene.Frame(fpsText);
    if (!scene.BackBuffer()->GetInterface()->Image().save(QString::fromStdString(png), "PNG")) {
      std::fprintf(stderr, "bench-render3d: cannot write the picture\n");
      return 1;
    }
  }
  return 0;
}
