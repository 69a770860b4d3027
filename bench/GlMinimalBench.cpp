// The limit of plain OpenGL here: the triangles of the calendar's month
// (66 glyphs at the default detail, as bench-render3d draws them) from one
// static vertex buffer, with depth test, a lit shader and a read-back of
// every frame at 800 x 600. Prints the median frame rate of several rounds.
//
//   bench-glminimal [--frames N] [--rounds N]
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/render3d/GlMinimal.h"
#include "bench/render3d/MonthScene.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  int frames = 300, rounds = 5;
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--frames")
      frames = std::max(1, std::atoi(argv[++i]));
    else if (a == "--rounds")
      rounds = std::max(1, std::atoi(argv[++i]));
  }
  bench::MonthScene scene;  // only for its triangles
  bench::GlMinimal minimal;
  if (!minimal.Start(bench::kWidth, bench::kHeight, bench::WorldTriangles(scene.Root().GetInterface()))) {
    std::fprintf(stderr, "bench-glminimal: cannot start\n");
    return 1;
  }
  std::vector<double> fps;
  for (int r = 0; r < rounds; ++r) {
    double ms = 0;
    for (int f = 0; f < 10 + frames; ++f) {
      const double t = minimal.Frame();
      if (f >= 10) ms += t;
    }
    fps.push_back(1000.0 * frames / ms);
  }
  std::sort(fps.begin(), fps.end());
  std::printf("triangles: %zu triangles\n", minimal.Triangles());
  std::printf("fps: %.1f fps\n", fps[fps.size() / 2]);
  return 0;
}
