// The glyph pool on the real scene graph, without drawing: claims, the moves,
// the leaving glyphs, blinking, the settled glyphs in step, colours and picks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/Random.h"
#include "tests/view3d/MonthScene.h"

namespace {

using viewtest::MonthScene;

// A bare glyph for the claim rules, which look at the fields only.
std::unique_ptr<GlyphCell> Bare(int number, int current, int next = 0, int state = kGlyphSettled) {
  auto cell = std::make_unique<GlyphCell>();
  cell->Number = number;
  cell->CurrentLinkNo = current;
  cell->NextLinkNo = next;
  cell->movingflag = state;
  return cell;
}

struct ClaimCase {
  const char* what;
  std::vector<int> currentLinks;  // free glyphs of Number 5, in list order
  int claimed;                    // index of the claimed one, -1 for none
};

// Candidates are ranked by their current link: 9, 3, 5 gives the glyph at 5, index 2, and 5, 3
// gives index 0. Equal links keep their list order, so among three alike the second is taken. A
// single candidate is taken whatever its link.
TEST(GlyphPoolClaim, TakesTheSecondSmallestLinkOrTheOnlyOne) {
  const ClaimCase cases[] = {
      {"9, 3, 5", {9, 3, 5}, 2}, {"3, 9, 5", {3, 9, 5}, 2},     {"5, 3", {5, 3}, 0}, {"a single one", {41}, 0},
      {"two alike", {4, 4}, 1},  {"three alike", {4, 4, 4}, 1}, {"none", {}, -1},
  };
  for (const ClaimCase& c : cases) {
    CDigitLinkList pool;
    // Its link 1 is the smallest in the pool, so if it were counted by mistake the choice among
    // the fives would shift.
    pool.Append(Bare(7, 1));  // another Number is never a candidate
    std::vector<GlyphCell*> fives;
    // The pool holds its cells by pointer, so these addresses stay good while more are appended.
    for (int link : c.currentLinks) fives.push_back(&pool.Append(Bare(5, link)));
    EXPECT_EQ(pool.Claim(5, 20, 9), c.claimed >= 0 ? TRUE : FALSE) << c.what;
    for (std::size_t i = 0; i < fives.size(); ++i) {
      const bool claimed = static_cast<int>(i) == c.claimed;
      // The claim is written into NextLinkNo of one glyph; 0 there means that it is still free.
      EXPECT_EQ(fives[i]->NextLinkNo, claimed ? 20 : 0) << c.what << " #" << i;
      if (claimed) {
        EXPECT_EQ(fives[i]->day, 9) << c.what;
      }
    }
    EXPECT_EQ(pool.GetCells().front()->NextLinkNo, 0) << c.what;
  }
}

// Each of the three is ruled out by a different mark: a next link already set, the leaving state,
// the doomed state. The last two have link 0 and would rank first if the state were not looked at.
TEST(GlyphPoolClaim, ClaimedAndLeavingGlyphsAreNoCandidates) {
  CDigitLinkList pool;
  GlyphCell& claimed = pool.Append(Bare(5, 3, 44));
  GlyphCell& leaving = pool.Append(Bare(5, 0, 0, kGlyphLeaving));
  GlyphCell& doomed = pool.Append(Bare(5, 0, 0, kGlyphDoomed));
  EXPECT_FALSE(pool.Claim(5, 20, 1));
  GlyphCell& free = pool.Append(Bare(5, 60));
  // The free glyph is now the single candidate, so it is taken although its link 60 is the largest
  // in the pool.
  EXPECT_TRUE(pool.Claim(5, 20, 1));
  EXPECT_EQ(free.NextLinkNo, 20);
  EXPECT_EQ(claimed.NextLinkNo, 44);
  EXPECT_EQ(leaving.NextLinkNo, 0);
  EXPECT_EQ(doomed.NextLinkNo, 0);
}

// The glyph of a link among the settled ones.
GlyphCell* AtLink(CDigitLinkList& pool, int link) {
  for (const auto& cell : pool.GetCells())
    if (cell->CurrentLinkNo == link && cell->movingflag != kGlyphLeaving) return cell.get();
  return nullptr;
}

TEST(GlyphPool, AMonthFillsItsSlotsAndTheNextKeepsTheWeekdayGlyphs) {
  MonthScene scene;
  ASSERT_TRUE(scene.Show(2022, 1));
  EXPECT_EQ(scene.Pool().GetCount(), 65);
  // An unclaimed glyph needs two frames to go, one to lose its visual and one to be deleted. Three
  // frames therefore leave nothing of the month before in the pool.
  for (int i = 0; i < 3; ++i) scene.Frame(16);
  std::vector<GlyphCell*> weekdays;
  // Kept as addresses: the check at the end asks for the very same objects at links 100 to 106,
  // not for equal new ones.
  for (int k = 0; k < 7; ++k) weekdays.push_back(AtLink(scene.Pool(), 100 + k));

  ASSERT_TRUE(scene.Show(2022, 2));
  for (int i = 0; i < 3; ++i) scene.Frame(16);
  int first = 0, days = 0;
  ASSERT_TRUE(GetMonthInfo(2022, 2, first, days));
  const auto items = MonthGlyphItems(2022, 2, first, days);
  EXPECT_EQ(scene.Pool().GetCount(), static_cast<int>(items.size()));
  for (const MonthGlyphItem& item : items) {
    GlyphCell* cell = AtLink(scene.Pool(), item.link);
    ASSERT_NE(cell, nullptr) << item.link;
    EXPECT_EQ(cell->Number, item.Number) << item.link;
    EXPECT_EQ(cell->day, item.day) << item.link;
    // The glyph has to know the frame of its new slot and also hang under it; the two are set
    // apart and could disagree.
    EXPECT_EQ(cell->slotFrame, scene.glyphs.GetSlots().Find(item.link)->frame.get()) << item.link;
    ASSERT_TRUE(cell->cellFrame->GetInterface()->GetParent());
    EXPECT_EQ(cell->cellFrame->GetInterface()->GetParent().Get(), cell->slotFrame->GetInterface());
  }
  for (int k = 0; k < 7; ++k) EXPECT_EQ(AtLink(scene.Pool(), 100 + k), weekdays[static_cast<std::size_t>(k)]) << k;
}

TEST(GlyphPool, ALeavingGlyphLosesItsVisualThenLeavesTheScene) {
  MonthScene scene;
  scene.glyphs.NewGlyphCell(5, 1, 1);
  scene.glyphs.AttachCells(&scene.rig);
  GlyphCell& cell = *scene.Pool().GetCells().front();
  ASSERT_TRUE(cell.builder);
  // These references keep the frames alive after the pool has deleted the glyph, so the last
  // checks can still look at them.
  const rm::Ptr<rm::Frame> frame(cell.cellFrame->GetInterface());
  const rm::Ptr<rm::Frame> offset(cell.offsetFrame->GetInterface());
  EXPECT_EQ(offset->GetVisuals().size(), 1u);
  const rm::Ptr<rm::Frame> slot(scene.glyphs.GetSlots().Find(1)->frame->GetInterface());
  EXPECT_EQ(frame->GetParent().Get(), slot.Get());
  scene.Frame(16);
  EXPECT_EQ(cell.movingflag, kGlyphSettled);

  // A month change that claims nothing: the glyph leaves.
  scene.glyphs.AttachCells(&scene.rig);
  EXPECT_EQ(cell.movingflag, kGlyphLeaving);
  EXPECT_EQ(cell.CurrentLinkNo, 0);
  EXPECT_EQ(cell.day, -1);
  EXPECT_EQ(scene.Pool().DayFromKey(cell.builder.get()), -1);

  // The builder goes one frame before the glyph itself. Until the next frame the cell is still in
  // the pool and may be read.
  scene.Frame(16);
  EXPECT_EQ(cell.movingflag, kGlyphDoomed);
  EXPECT_FALSE(cell.builder);
  EXPECT_TRUE(offset->GetVisuals().empty());
  EXPECT_TRUE(frame->GetParent());  // still in the scene, but drawn no more

  // This frame deletes the glyph, so the reference cell must not be used from here on.
  scene.Frame(16);
  EXPECT_EQ(scene.Pool().GetCount(), 0);
  EXPECT_FALSE(frame->GetParent());
  EXPECT_TRUE(slot->GetChildren().empty());
  EXPECT_TRUE(scene.glyphs.GetSlots().Find(0)->frame->GetInterface()->GetChildren().empty());
}

TEST(GlyphPool, ANewGlyphStartsTurnedOverAtItsSlotCentredOnItsMesh) {
  MonthScene scene;
  scene.glyphs.NewGlyphCell(8, 21, 4);
  GlyphCell& cell = *scene.Pool().GetCells().front();
  EXPECT_EQ(cell.offsetFrame->GetInterface()->GetName(), "Offset Frame");
  rm::Box box;
  ASSERT_TRUE(Succeeded(cell.mesh->GetInterface()->GetBox(&box)));
  D3DVECTOR offset;
  cell.offsetFrame->GetPosition(offset);
  // Minus the middle of the box: with this offset the glyph turns about its centre instead of
  // about the mesh's origin.
  EXPECT_FLOAT_EQ(offset.x, -(box.min.x + box.max.x) / 2);
  EXPECT_FLOAT_EQ(offset.y, -(box.min.y + box.max.y) / 2);
  scene.glyphs.AttachCells(&scene.rig);
  EXPECT_EQ(cell.movingflag, kGlyphMoving);
  EXPECT_EQ(cell.CurrentLinkNo, 21);
  D3DVECTOR p, dir, up;
  cell.cellFrame->GetPosition(p);
  EXPECT_FLOAT_EQ(p.x, 0);
  EXPECT_FLOAT_EQ(p.y, 0);
  // A quarter turn about x and a half turn about z: its z axis lies along y, the
  // glyph lies turned over.
  cell.cellFrame->GetOrientation(dir, up);
  EXPECT_NEAR(dir.z, 0.0f, 1e-5);
  // The size is checked without the sign, since the glyph lies turned over with its z axis along
  // either direction of y.
  EXPECT_NEAR(std::fabs(dir.y), 1.0f, 1e-5);
  scene.Frame(16);
  EXPECT_EQ(cell.movingflag, kGlyphSettled);  // it was at its slot already
}

// The number of cell steps until a glyph that starts at p0 from its slot reports
// its arrival, frames of ms: p(k) = p0 (1 - ms/1000)^k, arrival at the first k at
// which every component lies strictly inside (-0.001, 0.001), in step k + 1.
int ClosedFormSteps(const D3DVECTOR& p0, int ms) {
  const double f = 1.0 - ms / 1000.0;
  for (int k = 0; k < 100000; ++k) {
    const double scale = std::pow(f, k);
    if (std::fabs(p0.x * scale) < 0.001 && std::fabs(p0.y * scale) < 0.001 && std::fabs(p0.z * scale) < 0.001)
      return k + 1;
  }
  return -1;
}

TEST(GlyphPool, AMovingGlyphArrivesAsTheClosedFormSays) {
  // Includes a pause of 1.5 s: the glyph overshoots to the far side of its slot
  // and swings back, as the look has it.
  for (int ms : {16, 33, 100, 250, 1500}) {
    MonthScene scene;
    // First brought to rest at slot 1, because a new glyph starts at its slot and would have no
    // way to travel.
    scene.glyphs.NewGlyphCell(3, 1, 1);
    scene.glyphs.AttachCells(&scene.rig);
    scene.Frame(ms);
    GlyphCell& cell = *scene.Pool().GetCells().front();
    ASSERT_EQ(cell.movingflag, kGlyphSettled);
    // The next month puts it at day position 20 (the units slot 41).
    ASSERT_TRUE(scene.Pool().Claim(3, 41, 2));
    scene.glyphs.AttachCells(&scene.rig);
    ASSERT_EQ(cell.movingflag, kGlyphMoving);
    D3DVECTOR p0;
    // Read after AttachCells, so this is the distance from the new slot, the quantity that
    // shrinks. The next check makes sure there is a real distance to cover.
    cell.cellFrame->GetPosition(p0);
    EXPECT_GT(std::fabs(p0.x) + std::fabs(p0.y) + std::fabs(p0.z), 10.0f) << ms;
    const int expected = ClosedFormSteps(p0, ms);
    int steps = 0;
    // The bound turns a glyph that never arrives into a failed comparison instead of an endless
    // loop.
    while (cell.movingflag == kGlyphMoving && steps < 100000) {
      scene.Frame(ms);
      ++steps;
      if (steps == 1 && ms == 1500) {
        D3DVECTOR p1;
        cell.cellFrame->GetPosition(p1);
        // 1 - 1500 / 1000 is -0.5: half the distance, on the other side.
        EXPECT_NEAR(p1.x, -0.5f * p0.x, 1e-3) << "overshoot";
        EXPECT_NEAR(p1.y, -0.5f * p0.y, 1e-3) << "overshoot";
      }
    }
    EXPECT_EQ(steps, expected) << ms;
  }
}

// A phase ends at the first frame whose summed time exceeds its limit. For 500 ms in frames of 16
// that is frame 32, as 31 * 16 = 496 falls short; for 1000 in frames of 100 it is frame 11, since
// exactly 1000 is not enough. The see-through phase has its own limit of 200 ms whatever the
// period: 13 * 16 = 208, 7 * 33 = 231, 3 * 100 = 300.
TEST(GlyphPool, BlinkPhasesLastTheirPeriods) {
  struct Case {
    int period, ms, shownFrames, seeThroughFrames;
  } cases[] = {{500, 16, 32, 13}, {200, 33, 7, 7}, {1000, 100, 11, 3}, {0, 16, 1, 13}};
  for (const Case& c : cases) {
    MonthScene scene;
    scene.glyphs.NewGlyphCell(2, 13, 1);
    scene.glyphs.AttachCells(&scene.rig);
    scene.Frame(c.ms);
    GlyphCell& cell = *scene.Pool().GetCells().front();
    scene.Pool().SetBlinkPeriod(c.period);
    scene.Pool().BlinkDay(1);
    ASSERT_EQ(cell.blinkFlag, 1);
    rm::MeshBuilder* builder = cell.builder->GetInterface();
    int frames = 0;
    while (cell.blinkPhase == 1 && frames < 1000) {
      // The builder keeps its default mode until the first change of phase. Once it has been
      // see-through, it comes back with kShownFlags instead, as checked below.
      EXPECT_EQ(builder->GetEnable(), rm::kRenderModeDefault);
      scene.Frame(c.ms);
      ++frames;
    }
    EXPECT_EQ(frames, c.shownFrames) << c.period << "/" << c.ms;
    EXPECT_EQ(builder->GetEnable(), CDigitLinkList::kSeeThroughFlags);
    frames = 0;
    while (cell.blinkPhase == -1 && frames < 1000) {
      scene.Frame(c.ms);
      ++frames;
    }
    EXPECT_EQ(frames, c.seeThroughFrames) << c.period << "/" << c.ms;
    EXPECT_EQ(builder->GetEnable(), CDigitLinkList::kShownFlags);
    EXPECT_EQ(cell.blinkTimer, 0);
  }
}

TEST(GlyphPool, AClaimedGlyphStopsBlinkingAndIsShownAgain) {
  MonthScene scene;
  scene.glyphs.NewGlyphCell(2, 13, 1);
  scene.glyphs.AttachCells(&scene.rig);
  GlyphCell& cell = *scene.Pool().GetCells().front();
  // Shorter than one frame of 16 ms, so a single frame brings the glyph into its see-through
  // phase.
  scene.Pool().SetBlinkPeriod(10);
  scene.Pool().BlinkDay(1);
  scene.Frame(16);
  ASSERT_EQ(cell.blinkPhase, -1);
  ASSERT_TRUE(scene.Pool().Claim(2, 15, 2));
  // The claim alone just marks the glyph; this call resets the blinking. Without the reset a glyph
  // claimed in its see-through phase would move to its new day unseen.
  scene.glyphs.AttachCells(&scene.rig);
  EXPECT_EQ(cell.blinkFlag, 0);
  EXPECT_EQ(cell.blinkTimer, 0);
  EXPECT_EQ(cell.blinkPhase, 1);
  EXPECT_EQ(cell.builder->GetInterface()->GetEnable(), CDigitLinkList::kShownFlags);
}

TEST(GlyphPool, SettledGlyphsTumbleWithTheFirstSettledOne) {
  MonthScene scene;
  ASSERT_TRUE(scene.Show(2026, 12));
  // Enough frames for the glyphs to settle and for the slots to have turned visibly, so that equal
  // orientations below do not come from everything standing at its start.
  for (int i = 0; i < 40; ++i) scene.Frame(16);
  const auto& cells = scene.Pool().GetCells();
  GlyphCell& leader = *cells.front();
  ASSERT_EQ(leader.movingflag, kGlyphSettled);
  // Compared as the frame renders them: after the cell step, before the scene moves.
  scene.Pool().SyncSettled(&scene.rig);
  D3DVECTOR ld, lu, sd, su;
  leader.cellFrame->GetOrientation(ld, lu, &scene.rig);
  leader.slotFrame->GetOrientation(sd, su);
  rm::Vector axis;
  float theta = 0;
  leader.slotFrame->GetInterface()->GetRotation(nullptr, &axis, &theta);
  // The leader's slot goes on turning by itself; the followers' rotations are zero, since they
  // take their orientation from it.
  EXPECT_NE(theta, 0.0f);
  // Each follower stops turning and takes the leader's slot orientation; its glyph
  // takes the leader's orientation relative to the rig before its slot turns, so
  // all followers stand alike.
  int followers = 0;
  D3DVECTOR fd{}, fu{};
  for (auto it = std::next(cells.begin()); it != cells.end(); ++it) {
    GlyphCell& cell = **it;
    ASSERT_EQ(cell.movingflag, kGlyphSettled);
    D3DVECTOR d, u;
    cell.slotFrame->GetOrientation(d, u);
    EXPECT_NEAR(d.x, sd.x, 1e-4);
    EXPECT_NEAR(d.y, sd.y, 1e-4);
    EXPECT_NEAR(d.z, sd.z, 1e-4);
    EXPECT_NEAR(u.y, su.y, 1e-4);
    cell.slotFrame->GetInterface()->GetRotation(nullptr, &axis, &theta);
    EXPECT_EQ(theta, 0.0f);
    cell.cellFrame->GetInterface()->GetRotation(nullptr, &axis, &theta);
    EXPECT_EQ(theta, 0.0f);
    cell.cellFrame->GetOrientation(d, u, &scene.rig);
    if (followers == 0) {
      fd = d;
      fu = u;
    }
    EXPECT_NEAR(d.x, fd.x, 1e-4);
    EXPECT_NEAR(d.y, fd.y, 1e-4);
    EXPECT_NEAR(d.z, fd.z, 1e-4);
    EXPECT_NEAR(u.x, fu.x, 1e-4);
    ++followers;
  }
  // Everything but the leader was compared, so no glyph was left out of step.
  EXPECT_EQ(followers, scene.Pool().GetCount() - 1);
}

TEST(GlyphPool, ColoursReachTheGlyphsOfTheirDayOnly) {
  MonthScene scene;
  ASSERT_TRUE(scene.Show(2026, 12));
  scene.Frame(16);
  scene.Pool().SetDayColor(1.0f, 0.5f, 0.25f, 12);
  std::vector<int> draws = {999, 0, 499, 1998};
  std::size_t next = 0;
  // The source refers to local variables, so it has to be taken out before the test returns; that
  // happens after the face colours below.
  SetRandSourceForTesting([&] { return draws[next++ % draws.size()]; });
  scene.Pool().RandomDayColor(3);
  int twelfth = 0, third = 0;
  for (const auto& cell : scene.Pool().GetCells()) {
    const rm::Color c = cell->builder->GetInterface()->GetFaceColor(0);
    if (cell->day == 12) {
      ++twelfth;
      EXPECT_FLOAT_EQ(c.r, 1.0f);
      EXPECT_FLOAT_EQ(c.g, 0.5f);
      EXPECT_FLOAT_EQ(c.b, 0.25f);
    } else if (cell->day == 3) {
      ++third;  // blue, green, red in the order drawn: 999, 0, 499
      EXPECT_FLOAT_EQ(c.b, 1.0f);
      EXPECT_FLOAT_EQ(c.g, 0.0f);
      // A draw from 0 to 999 is divided by 999, so both ends of the colour range can be reached.
      EXPECT_FLOAT_EQ(c.r, 499.0f / 999.0f);
    } else {
      EXPECT_FLOAT_EQ(c.r, 1.0f);  // the mesh's own white
      EXPECT_FLOAT_EQ(c.b, 1.0f);
    }
  }
  // Day 12 has two digits and both carry the colour; day 3 has one.
  EXPECT_EQ(twelfth, 2);
  EXPECT_EQ(third, 1);

  // Face by face: each face draws its own three values.
  int counter = 0;
  // Counting draws make the order visible: the value of a colour component tells which call
  // produced it.
  SetRandSourceForTesting([&] { return (counter++) % 1000; });
  scene.Pool().RandomFaceColors(3);
  SetRandSourceForTesting(nullptr);
  GlyphCell* three = nullptr;
  for (const auto& cell : scene.Pool().GetCells())
    if (cell->day == 3) three = cell.get();
  ASSERT_NE(three, nullptr);
  rm::MeshBuilder* builder = three->builder->GetInterface();
  ASSERT_GT(builder->GetFaceCount(), 2u);
  // Three draws for each face and no more, so no other glyph took part.
  EXPECT_EQ(counter, 3 * static_cast<int>(builder->GetFaceCount()));
  for (std::size_t i = 0; i < 2; ++i) {
    const rm::Color c = builder->GetFaceColor(i);
    // Face 0 gets draws 0, 1, 2 and face 1 gets 3, 4, 5, in the order blue, green, red.
    EXPECT_FLOAT_EQ(c.b, static_cast<float>(3 * i) / 999.0f);
    EXPECT_FLOAT_EQ(c.g, static_cast<float>(3 * i + 1) / 999.0f);
    EXPECT_FLOAT_EQ(c.r, static_cast<float>(3 * i + 2) / 999.0f);
  }
}

TEST(GlyphPool, ADetailChangeRebuildsEveryVisualInTheMeshColour) {
  MonthScene scene;
  ASSERT_TRUE(scene.Show(2026, 12));
  scene.Frame(16);
  // Pure blue has no red, so the red of 1 found after the rebuild proves that the day's colour was
  // dropped.
  scene.Pool().SetDayColor(0.0f, 0.0f, 1.0f, 25);
  scene.Pool().SetBlinkPeriod(500);
  scene.Pool().BlinkDay(25);
  std::vector<std::uint64_t> before;  // the engine's ids: never reused
  std::size_t coarseFaces = 0, fineFaces = 0;
  for (const auto& cell : scene.Pool().GetCells()) {
    before.push_back(cell->builder->GetInterface()->Id());
    if (cell->Number == 8) coarseFaces = cell->builder->GetInterface()->GetFaceCount();
  }
  scene.glyphs.SetDetail(1.0f);
  std::size_t i = 0;
  for (const auto& cell : scene.Pool().GetCells()) {
    ASSERT_TRUE(cell->builder);
    EXPECT_NE(cell->builder->GetInterface()->Id(), before[i++]);
    // One visual and not two: the old builder has been taken off the frame before the new one was
    // put on.
    EXPECT_EQ(cell->offsetFrame->GetInterface()->GetVisuals().size(), 1u);
    const rm::Color c = cell->builder->GetInterface()->GetFaceColor(0);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    if (cell->day == 25) {
      // Blinking is kept in the cell and not in the builder, so it survives the change.
      EXPECT_EQ(cell->blinkFlag, 1);
    }
    if (cell->Number == 8) fineFaces = cell->builder->GetInterface()->GetFaceCount();
  }
  EXPECT_GT(fineFaces, coarseFaces);
}

TEST(GlyphPool, APickedVisualNamesItsDay) {
  MonthScene scene;
  ASSERT_TRUE(scene.Show(2026, 12));
  scene.Frame(16);
  // A valid builder that belongs to no glyph has to give -1, the same as a null key.
  CDirect3DRMMeshBuilder3 stranger;
  stranger.Create();
  EXPECT_EQ(scene.Pool().DayFromKey(nullptr), -1);
  EXPECT_EQ(scene.Pool().DayFromKey(&stranger), -1);
  for (const auto& cell : scene.Pool().GetCells()) EXPECT_EQ(scene.Pool().DayFromKey(cell->builder.get()), cell->day);
  // Year digits and weekday names belong to the month but to no date. They give 0, which a caller
  // must keep apart from -1 for a visual that is not in the pool.
  EXPECT_EQ(scene.Pool().DayFromKey(AtLink(scene.Pool(), 74)->builder.get()), 0);   // a year digit
  EXPECT_EQ(scene.Pool().DayFromKey(AtLink(scene.Pool(), 100)->builder.get()), 0);  // Sunday
}

}  // namespace
