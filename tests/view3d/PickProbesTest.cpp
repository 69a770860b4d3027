// Where a click looks for a glyph: the twenty points around it, never the
// point itself, and the first one that finds something wins.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "view3d/PickProbes.h"

namespace {

// Screen y grows downwards, so 51 is below 50. Five rounds of four points at distances 1 to 5 give
// the twenty; the order matters because the search stops at its first hit.
TEST(PickProbes, BelowRightAboveLeftAtGrowingDistance) {
  const auto points = PickProbePoints(100, 50);
  const std::vector<std::pair<int, int>> expected = {
      {100, 51}, {101, 50}, {100, 49}, {99, 50},  {100, 52}, {102, 50}, {100, 48}, {98, 50},  {100, 53}, {103, 50},
      {100, 47}, {97, 50},  {100, 54}, {104, 50}, {100, 46}, {96, 50},  {100, 55}, {105, 50}, {100, 45}, {95, 50}};
  ASSERT_EQ(points.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(points[i].x, expected[i].first) << i;
    EXPECT_EQ(points[i].y, expected[i].second) << i;
  }
}

TEST(PickProbes, TheFirstProbeThatHitsDecides) {
  // These addresses are mere labels to compare and must not be dereferenced.
  auto* a = reinterpret_cast<CDirect3DRMMeshBuilder3*>(0x10);
  auto* b = reinterpret_cast<CDirect3DRMMeshBuilder3*>(0x20);
  using Hits = std::map<std::pair<int, int>, CDirect3DRMMeshBuilder3*>;
  struct Case {
    const char* what;
    Hits hits;
    CDirect3DRMMeshBuilder3* expected;
    // Proves the early stop: a hit at left 1 costs four calls, for below, right, above and left,
    // and a miss costs all twenty. The diagonal neighbour (11, 11) is not among the points, so it
    // counts as a miss.
    int probes;  // how many points were asked
  } cases[] = {
      {"only the clicked point itself", {{{10, 10}, a}}, nullptr, 20},
      {"one pixel below the click", {{{10, 11}, a}}, a, 1},
      {"below wins over right", {{{10, 11}, a}, {{11, 10}, b}}, a, 1},
      {"right wins over above", {{{11, 10}, b}, {{10, 9}, a}}, b, 2},
      {"left at 1 wins over below at 2", {{{9, 10}, a}, {{10, 12}, b}}, a, 4},
      {"the last probe, left at 5", {{{5, 10}, b}}, b, 20},
      {"beyond the probes", {{{10, 16}, a}, {{4, 10}, a}, {{11, 11}, a}}, nullptr, 20},
  };
  for (const Case& c : cases) {
    int asked = 0;
    // A null result means that nothing was found there and the search goes on to the next point.
    CDirect3DRMMeshBuilder3* found = PickAroundPoint(10, 10, [&](int x, int y) {
      ++asked;
      auto it = c.hits.find({x, y});
      return it == c.hits.end() ? nullptr : it->second;
    });
    EXPECT_EQ(found, c.expected) << c.what;
    EXPECT_EQ(asked, c.probes) << c.what;
  }
}

}  // namespace
