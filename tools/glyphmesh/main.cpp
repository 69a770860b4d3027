// Makes the calendar's glyph meshes: the digits 0 to 9 and the weekday names
// as progressive meshes, extruded from a font's outlines.
//
//   glyphmesh <font.ttf> <output folder> [--report]
//
// Sizes fit the month layout: digits 3 units high (two of them 2.5 apart),
// weekday names at most 5.5 units wide. Each mesh has levels of detail from a
// coarse, still legible solid with sharp edges up to finely curved outlines with
// rounded edges; the level thresholds grow by a factor 1.35, so that every step
// of the detail setting shows a different, never smaller, number of faces.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/glyphmesh/Flatten.h"
#include "tools/glyphmesh/FontOutline.h"
#include "tools/glyphmesh/GlyphSolid.h"
#include "tools/glyphmesh/MeshCheck.h"
#include "tools/glyphmesh/PmWriter.h"

using namespace glyphmesh;

namespace {

constexpr double kDigitHeight = 3.0;
constexpr double kWeekdayWidth = 5.5;
constexpr double kPi = 3.14159265358979323846;

struct GlyphKind {
  double depth;
  double bevel;
};
constexpr GlyphKind kDigit{0.8, 0.07};
constexpr GlyphKind kWeekday{0.5, 0.045};

struct LevelPlan {
  double turnDegrees;
  double length;  // for a glyph 3 units high
  int bevelSteps;
};

// Coarse to fine. Lengths shrink further when a level would not add faces.
constexpr LevelPlan kPlan[] = {
    {90, 1e9, 0},    {80, 5.0, 0},   {70, 4.0, 0},   {60, 3.2, 0},  {50, 2.6, 0}, {42, 2.1, 0},
    {36, 1.7, 0},    {30, 1.4, 1},   {25, 1.15, 1},  {20, 0.95, 1}, {16, 0.8, 2}, {13, 0.65, 2},
    {10.5, 0.52, 2}, {8.5, 0.42, 3}, {6.5, 0.34, 3}, {5, 0.27, 4},  {4, 0.22, 4},
};
constexpr int kLevels = sizeof kPlan / sizeof kPlan[0];

float Threshold(int level) { return level == 0 ? 0.0f : float(0.0095 * std::pow(1.35, level - 1)); }

struct Bounds {
  double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
  void Add(Pt p) { x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y); }
};

Bounds OutlineBounds(const std::vector<Contour>& contours) {
  Bounds b;
  for (const Contour& c : contours) {
    Polygon p = Flatten(c, 1.0, {kPi / 90, 1e9});
    for (Pt q : p.points) b.Add(q);
  }
  return b;
}

// Which contours are holes, and of which outline: from a fine flattening,
// the same for every level.
std::vector<int> Nesting(const std::vector<Contour>& contours) {
  std::vector<Polygon> fine;
  for (const Contour& c : contours) fine.push_back(Flatten(c, 1.0, {kPi / 90, 1e9}));
  std::vector<int> outerOf(contours.size(), -1);
  for (std::size_t i = 0; i < fine.size(); ++i) {
    int depth = 0;
    int holder = -1;
    double holderArea = 1e300;
    for (std::size_t j = 0; j < fine.size(); ++j) {
      if (i == j || !Inside(fine[j].points, fine[i].points.front())) continue;
      ++depth;
      const double a = std::fabs(SignedArea(fine[j].points));
      if (a < holderArea) holderArea = a, holder = static_cast<int>(j);
    }
    outerOf[i] = depth % 2 ? holder : -1;
  }
  return outerOf;
}

bool MakeLevel(const std::vector<Contour>& contours, const std::vector<int>& outerOf, double scale, double lengthScale,
               const LevelPlan& plan, double lengthFactor, const GlyphKind& kind, SolidMesh& mesh, std::string* error) {
  std::vector<Polygon> polys;
  for (std::size_t i = 0; i < contours.size(); ++i) {
    Polygon p = Flatten(contours[i], scale, {plan.turnDegrees * kPi / 180, plan.length * lengthScale * lengthFactor});
    const bool ccw = SignedArea(p.points) > 0;
    if (ccw != (outerOf[i] < 0)) {
      std::reverse(p.points.begin(), p.points.end());
      std::reverse(p.smooth.begin(), p.smooth.end());
    }
    polys.push_back(std::move(p));
  }
  return BuildSolid(polys, outerOf, {kind.depth, kind.bevel, plan.bevelSteps}, mesh, error) &&
         IsClosedSolid(mesh, error);
}

void Centre(std::vector<Level>& levels) {
  float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  for (const Level& l : levels)
    for (std::size_t i = 0; i < l.mesh.positions.size(); ++i) {
      lo[i % 3] = std::min(lo[i % 3], l.mesh.positions[i]);
      hi[i % 3] = std::max(hi[i % 3], l.mesh.positions[i]);
    }
  for (Level& l : levels)
    for (std::size_t i = 0; i < l.mesh.positions.size(); ++i) l.mesh.positions[i] -= (lo[i % 3] + hi[i % 3]) / 2;
}

struct Job {
  std::string file;
  std::string text;
  bool weekday;
};

}  // namespace

int main(int argc, char** argv) try {
  if (argc < 3) {
    std::cerr << "usage: glyphmesh <font.ttf> <output folder> [--report]\n";
    return 2;
  }
  const std::string font = argv[1], folder = argv[2];
  const bool report = argc > 3 && std::string(argv[3]) == "--report";

  std::vector<Job> jobs;
  for (int d = 0; d <= 9; ++d) jobs.push_back({"N" + std::to_string(d) + "_PM.X", std::to_string(d), false});
  for (const char* w : {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"})
    jobs.push_back({std::string(w) + "_PM.X", w, true});

  // One scale for all digits, one for all weekday names.
  const Bounds zero = OutlineBounds(LoadTextOutline(font, "0"));
  const double digitScale = kDigitHeight / (zero.y1 - zero.y0);
  double weekdayScale = 1e30;
  for (const Job& j : jobs)
    if (j.weekday) {
      const Bounds b = OutlineBounds(LoadTextOutline(font, j.text));
      weekdayScale = std::min(weekdayScale, kWeekdayWidth / (b.x1 - b.x0));
    }

  for (const Job& job : jobs) {
    const std::vector<Contour> contours = LoadTextOutline(font, job.text);
    const std::vector<int> outerOf = Nesting(contours);
    const double scale = job.weekday ? weekdayScale : digitScale;
    const Bounds b = OutlineBounds(contours);
    const double lengthScale = (b.y1 - b.y0) * scale / kDigitHeight;
    const GlyphKind& kind = job.weekday ? kWeekday : kDigit;
    std::vector<Level> levels;
    for (int k = 0; k < kLevels; ++k) {
      Level level{Threshold(k), {}};
      std::string error;
      double factor = 1.0;
      for (int attempt = 0;; ++attempt) {
        if (!MakeLevel(contours, outerOf, scale, lengthScale, kPlan[k], factor, kind, level.mesh, &error))
          throw std::runtime_error(job.file + " level " + std::to_string(k) + ": " + error);
        if (levels.empty() || level.mesh.FaceCount() > levels.back().mesh.FaceCount()) break;
        if (attempt == 60) throw std::runtime_error(job.file + ": level " + std::to_string(k) + " adds no faces");
        factor *= 0.85;
      }
      levels.push_back(std::move(level));
    }
    Centre(levels);
    if (!WriteProgressiveMesh(folder + "/" + job.file, levels)) throw std::runtime_error("cannot write " + job.file);
    if (report) {
      std::printf("%-10s", job.file.c_str());
      for (const Level& l : levels) std::printf(" %zu", l.mesh.FaceCount());
      std::printf("\n");
    }
  }
  return 0;
} catch (const std::exception& e) {
  std::cerr << "glyphmesh: " << e.what() << "\n";
  return 1;
}
