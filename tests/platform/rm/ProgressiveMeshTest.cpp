// Progressive meshes: the file format, detail levels, duplicates, and the
// glyph meshes built into the program.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/FsPath.h"
#include "platform/Resources.h"
#include "platform/rm/Engine.h"
#include "platform/rm/PmFormat.h"
#include "tests/support/TestEnv.h"

namespace {

// The detail values the calendar offers (detail index 0 to 9).
constexpr float kDetails[] = {0.01f, 0.02f, 0.03f, 0.05f, 0.07f, 0.1f, 0.2f, 0.3f, 0.5f, 0.7f};

// Resource name and the text it shows. The text is drawn with the font for comparison, and its
// length tells weekdays, 3 letters, from digits, 1.
const char* const kGlyphs[17][2] = {
    {"N0_PM.X", "0"},    {"N1_PM.X", "1"},    {"N2_PM.X", "2"},    {"N3_PM.X", "3"},    {"N4_PM.X", "4"},
    {"N5_PM.X", "5"},    {"N6_PM.X", "6"},    {"N7_PM.X", "7"},    {"N8_PM.X", "8"},    {"N9_PM.X", "9"},
    {"SUN_PM.X", "SUN"}, {"MON_PM.X", "MON"}, {"TUE_PM.X", "TUE"}, {"WED_PM.X", "WED"}, {"THU_PM.X", "THU"},
    {"FRI_PM.X", "FRI"}, {"SAT_PM.X", "SAT"},
};

// Makes a new object on every call, so a test can change its detail without touching another's. A
// failed load is reported but the unloaded object is still returned.
rm::Ptr<rm::ProgressiveMesh> Load(const std::string& name) {
  auto pm = rm::MakeObject<rm::ProgressiveMesh>();
  EXPECT_TRUE(Succeeded(pm->LoadFromResource(name, "ProgressiveMesh"))) << name;
  return pm;
}

// Leaves pm at the detail asked for, which callers have to expect. The mesh object goes at the end
// of the call; the shared pointer keeps its geometry alive.
std::shared_ptr<const rm::MeshGeometry> GeometryAt(rm::ProgressiveMesh* pm, float detail) {
  pm->SetDetail(detail);
  rm::Mesh* m = nullptr;
  EXPECT_TRUE(Succeeded(pm->CreateMesh(&m)));
  auto mesh = rm::Ptr<rm::Mesh>::Adopt(m);
  return mesh->Geometry();
}

// A file of our format with one level per face list.
std::string PmFile(const std::vector<std::pair<float, std::vector<std::uint32_t>>>& levels) {
  // Exactly 8 bytes, without a closing zero. The numbers after it are appended as they lie in
  // memory.
  std::string s(rm::pmformat::kMagic, 8);
  auto u32 = [&](std::uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
  auto f32 = [&](float v) { s.append(reinterpret_cast<const char*>(&v), 4); };
  u32(std::uint32_t(levels.size()));
  // The lowest and the highest corner of the triangle written below, (0, 0, 0) and (1, 1, 0).
  for (float f : {0.f, 0.f, 0.f, 1.f, 1.f, 0.f}) f32(f);
  for (const auto& [threshold, indices] : levels) {
    // A level is its threshold, the two counts, three points, three normals and then the indices.
    // With the 36 bytes before the levels, a level of one face takes 96 bytes and one of two faces
    // 108.
    f32(threshold);
    u32(3);
    // Counts faces, not indices: a list of six gives 2.
    u32(std::uint32_t(indices.size() / 3));
    for (float f : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) f32(f);
    for (float f : {0.f, 0.f, -1.f, 0.f, 0.f, -1.f, 0.f, 0.f, -1.f}) f32(f);
    for (std::uint32_t i : indices) u32(i);
  }
  return s;
}

// Loads into a fresh object each time, so one result can't depend on an earlier load.
HRESULT LoadBytes(const std::string& bytes) {
  auto pm = rm::MakeObject<rm::ProgressiveMesh>();
  return pm->LoadFromMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

TEST(ProgressiveMeshFile, AcceptsItsFormatAndRefusesDamage) {
  // The second list has the same triangle twice, once in each winding, which gives a level with
  // more faces but no more points.
  const std::vector<std::uint32_t> one = {0, 1, 2}, two = {0, 1, 2, 0, 2, 1};
  // Shows that the undamaged form loads, so the refusals below come from the damage. This file has
  // 36 + 96 + 108 = 240 bytes; cut to 100 it ends inside its first level. An index of 3 is out of
  // range because a level has points 0 to 2.
  EXPECT_TRUE(Succeeded(LoadBytes(PmFile({{0.0f, one}, {0.5f, two}}))));
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"wrong magic", "LUMIPM02" + PmFile({{0.0f, one}}).substr(8)},
      {"truncated", PmFile({{0.0f, one}, {0.5f, two}}).substr(0, 100)},
      {"trailing bytes", PmFile({{0.0f, one}}) + "x"},
      {"first threshold not 0", PmFile({{0.1f, one}})},
      {"thresholds not growing", PmFile({{0.0f, one}, {0.5f, two}, {0.5f, two}})},
      {"threshold above 1", PmFile({{0.0f, one}, {1.5f, two}})},
      {"fewer faces at more detail", PmFile({{0.0f, two}, {0.5f, one}})},
      {"index out of range", PmFile({{0.0f, {0, 1, 3}}})},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadBytes(c.bytes), rm::kBadFile) << c.name;
}

TEST(ProgressiveMesh, LoadsOnceByNameInAnyCaseAndSetsDetailInRange) {
  auto pm = rm::MakeObject<rm::ProgressiveMesh>();
  // Tried while nothing is loaded: the null pointer is reported before the missing mesh, which the
  // next call gets as its own error.
  EXPECT_EQ(pm->CreateMesh(nullptr), rm::kInvalidParams);
  rm::Mesh* m = nullptr;
  EXPECT_EQ(pm->CreateMesh(&m), rm::kNotInitialized);
  // A failed lookup must leave the object unloaded, or the load after it would be refused.
  EXPECT_EQ(pm->LoadFromResource("n10_pm.x", "ProgressiveMesh"), rm::kNotFound);
  ASSERT_TRUE(Succeeded(pm->LoadFromResource("n5_pm.x", "progressivemesh")));
  // A loaded object takes no second mesh, not even the same one.
  EXPECT_EQ(pm->LoadFromResource("N5_PM.X", "ProgressiveMesh"), rm::kAlreadyInitialized);
  // NaN compares false with everything, so a test for "below 0 or above 1" alone would let it
  // through.
  for (float bad : {-0.01f, 1.01f, std::nanf("")}) EXPECT_EQ(pm->SetDetail(bad), rm::kBadValue) << bad;
  // Both ends of the range belong to it.
  EXPECT_TRUE(Succeeded(pm->SetDetail(0.0f)));
  EXPECT_TRUE(Succeeded(pm->SetDetail(1.0f)));
}

// A mesh file under a folder of Japanese text and a character CP932 lacks, loaded
// through the engine by the system's (CP932) path of it.
TEST(ProgressiveMesh, LoadsFromAFileWhateverTheFolderIsCalled) {
  rm::Ptr<rm::Engine> engine;
  {
    rm::Engine* e = nullptr;
    ASSERT_TRUE(Succeeded(rm::Direct3DRMCreate(&e)));
    engine = rm::Ptr<rm::Engine>::Adopt(e);
  }
  // Each load below needs an object that has loaded nothing yet, and it comes from the engine as
  // it does for a caller of the library.
  auto fromEngine = [&engine] {
    rm::ProgressiveMesh* made = nullptr;
    EXPECT_TRUE(Succeeded(engine->CreateProgressiveMesh(&made)));
    return rm::Ptr<rm::ProgressiveMesh>::Adopt(made);
  };
  const auto bytes = FindResource("ProgressiveMesh", "N7_PM.X");
  ASSERT_TRUE(bytes);
  // Built with an explicit length, since the data is binary and may hold zero bytes.
  const std::string shape(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  const std::string folder = lumitest::MakeNonCp932TempDir();
  // The built-in shape is written out unchanged, so the loaded file can be compared with the
  // resource itself. The second file has just its first half.
  lumitest::WriteFile(folder + "/seven.x", shape);
  lumitest::WriteFile(folder + "/damaged.x", shape.substr(0, shape.size() / 2));

  auto file = fromEngine();
  // The files are written by their file system path but loaded by the converted one, so the
  // conversion has to lead back to the same folder.
  ASSERT_TRUE(Succeeded(file->LoadFromFile(fsys::FromFsPath(folder + "/seven.x"))));
  EXPECT_EQ(file->LoadFromFile(fsys::FromFsPath(folder + "/seven.x")), rm::kAlreadyInitialized);
  auto builtIn = Load("N7_PM.X");
  ASSERT_EQ(file->GetLevelCount(), builtIn->GetLevelCount());
  for (float detail : {0.0f, 0.5f, 1.0f}) {
    file->SetDetail(detail);
    builtIn->SetDetail(detail);
    EXPECT_EQ(file->GetFaceCount(), builtIn->GetFaceCount()) << detail;
  }
  // The second name is the folder itself: it exists, but is expected to be refused like a missing
  // file. A damaged file gets a different error from one that isn't there.
  const struct {
    const char* name;
    HRESULT expected;
  } refused[] = {{"/missing.x", rm::kFileNotFound}, {"/.", rm::kFileNotFound}, {"/damaged.x", rm::kBadFile}};
  for (const auto& c : refused)
    EXPECT_EQ(fromEngine()->LoadFromFile(fsys::FromFsPath(folder + c.name)), c.expected) << c.name;
}

TEST(ProgressiveMesh, DuplicateSharesGeometryAndKeepsItsOwnDetail) {
  auto pm = Load("N8_PM.X");
  pm->SetDetail(1.0f);
  rm::ProgressiveMesh* d = nullptr;
  ASSERT_TRUE(Succeeded(pm->Duplicate(&d)));
  auto copy = rm::Ptr<rm::ProgressiveMesh>::Adopt(d);
  // Lowering the copy must leave the original at 1, which the next two checks confirm by value and
  // by face count.
  copy->SetDetail(0.0f);
  EXPECT_EQ(pm->GetDetail(), 1.0f);
  EXPECT_LT(copy->GetFaceCount(), pm->GetFaceCount());
  // The same level of either is the very same geometry.
  pm->SetDetail(0.0f);
  // Compares addresses, not contents. Both pointers are held until the comparison is done, so an
  // address can't be freed and used again in between.
  EXPECT_EQ(GeometryAt(pm.Get(), 0.0f).get(), GeometryAt(copy.Get(), 0.0f).get());
  auto empty = rm::MakeObject<rm::ProgressiveMesh>();
  // With nothing loaded there is no geometry to share, so this is refused.
  EXPECT_EQ(empty->Duplicate(&d), rm::kNotInitialized);
}

TEST(ProgressiveMesh, BuilderKeepsTheFacesItWasGivenWhenTheDetailChanges) {
  auto pm = Load("N0_PM.X");
  pm->SetDetail(0.0f);
  rm::Mesh* m = nullptr;
  pm->CreateMesh(&m);
  // Adopted before m is used again for the second mesh.
  auto coarse = rm::Ptr<rm::Mesh>::Adopt(m);
  auto builder = rm::MakeObject<rm::MeshBuilder>();
  builder->AddMesh(coarse.Get());
  // Taken while the detail is still 0, to compare with after the change.
  const std::size_t faces = builder->GetFaceCount();
  pm->SetDetail(1.0f);
  pm->CreateMesh(&m);
  auto fine = rm::Ptr<rm::Mesh>::Adopt(m);
  // Shows that the two details really differ; otherwise the unchanged count in the builder would
  // prove nothing.
  EXPECT_LT(coarse->GetFaceCount(), fine->GetFaceCount());
  EXPECT_EQ(builder->GetFaceCount(), faces);
}

// Every edge (vertices by position) shared by two faces running it opposite
// ways, and a positive volume: a closed solid turned outwards.
void ExpectClosedSolid(const rm::MeshGeometry& g, const std::string& what) {
  // Gives points at the same position one number, since a file may list a corner several times
  // with different normals. Positions must match exactly. A new position gets the count so far, 0,
  // 1, 2 and on; a known one keeps its first number.
  std::map<std::array<float, 3>, int> weld;
  std::vector<int> id(g.VertexCount());
  for (std::size_t v = 0; v < id.size(); ++v)
    id[v] = weld.emplace(std::array<float, 3>{g.positions[v * 3], g.positions[v * 3 + 1], g.positions[v * 3 + 2]},
                         int(weld.size()))
                .first->second;
  // Counts edges by direction. A face 0, 1, 2 adds (0, 1), (1, 2) and (2, 0), and its neighbour
  // across the first must add (1, 0).
  std::map<std::pair<int, int>, int> edges;
  double volume = 0;
  for (std::size_t f = 0; f < g.FaceCount(); ++f) {
    const std::uint32_t* t = &g.indices[f * 3];
    for (int k = 0; k < 3; ++k) ++edges[{id[t[k]], id[t[(k + 1) % 3]]}];
    const float *a = &g.positions[t[0] * 3], *b = &g.positions[t[1] * 3], *c = &g.positions[t[2] * 3];
    // Six times the signed volume between the face and the origin. Over a closed surface the parts
    // outside cancel out, and as only the sign is tested the division by 6 is left out.
    volume +=
        a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
  }
  int open = 0;
  for (const auto& [e, n] : edges) {
    auto back = edges.find({e.second, e.first});
    // Finds a hole (no face runs the edge back), two faces running it the same way, and an edge
    // where more than two faces meet.
    if (n != 1 || back == edges.end() || back->second != 1) ++open;
  }
  EXPECT_EQ(open, 0) << what;
  EXPECT_GT(volume, 0) << what;
}

TEST(GlyphMeshes, DetailStepsGiveGrowingFaceCountsOfClosedSolids) {
  for (const auto& glyph : kGlyphs) {
    auto pm = Load(glyph[0]);
    pm->SetDetail(0.0f);
    // The count at 0 is the start of the chain, so the first listed detail, 0.01, already has to
    // bring more faces.
    std::size_t previous = pm->GetFaceCount();
    ExpectClosedSolid(*GeometryAt(pm.Get(), 0.0f), std::string(glyph[0]) + " at 0");
    for (float d : kDetails) {
      pm->SetDetail(d);
      // Strictly more: two listed details that fell on the same level would look the same and fail
      // here.
      EXPECT_GT(pm->GetFaceCount(), previous) << glyph[0] << " at " << d;
      previous = pm->GetFaceCount();
      ExpectClosedSolid(*GeometryAt(pm.Get(), d), std::string(glyph[0]) + " at " + std::to_string(d));
    }
    pm->SetDetail(1.0f);
    // Equal is allowed here, as 0.7 may already have reached the finest level.
    EXPECT_GE(pm->GetFaceCount(), previous) << glyph[0];
    ExpectClosedSolid(*GeometryAt(pm.Get(), 1.0f), std::string(glyph[0]) + " at 1");
  }
}

TEST(GlyphMeshes, SizesFitTheMonthLayout) {
  for (const auto& glyph : kGlyphs) {
    auto pm = Load(glyph[0]);
    rm::Box box;
    // Asked without setting a detail first.
    ASSERT_TRUE(Succeeded(pm->GetBox(&box)));
    const float w = box.max.x - box.min.x, h = box.max.y - box.min.y, d = box.max.z - box.min.z;
    const bool weekday = std::strlen(glyph[1]) == 3;
    if (weekday) {
      // Leaves a gap of at least 1.4 between neighbouring names.
      EXPECT_LE(w, 5.6f) << glyph[0];  // seven names 7 units apart
      EXPECT_GT(w, 3.0f) << glyph[0];
      EXPECT_LT(h, 3.0f) << glyph[0];
    } else {
      // Keeps two digits side by side from touching, with more than 0.1 between them.
      EXPECT_LT(w, 2.4f) << glyph[0];           // two digits 2.5 apart
      EXPECT_NEAR(h, 3.0f, 0.15f) << glyph[0];  // rows 4.5 apart
    }
    EXPECT_GT(d, 0.3f) << glyph[0];
    // The two ends add up to 0 when the middle lies at x = 0; a glyph from -1 to 1 passes.
    EXPECT_NEAR(box.min.x + box.max.x, 0, 1e-3f) << glyph[0];  // centred
  }
}

// The faces seen from the camera (normal towards -z), drawn flat in the plane,
// against the font's own rendering of the text: the coarsest level must still
// read as the glyph.
class Legibility : public ::testing::Test {
 protected:
  // Font and mesh are drawn on the same grid, so their cells can be compared one by one.
  static constexpr int kSize = 160;

  // The font's coverage, scaled into a kSize x kSize box by its ink extents.
  static std::vector<bool> FontCoverage(const char* text) {
    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face face;
    EXPECT_EQ(FT_New_Face(lib, "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf", 0, &face), 0);
    FT_Set_Pixel_Sizes(face, 0, 200);
    // The text starts at column 50 with its baseline on row 300, which leaves room around it for
    // parts that reach left of the pen or below the line.
    std::vector<unsigned char> canvas(1200 * 400, 0);
    int pen = 50;
    FT_UInt previous = 0;
    for (const char* p = text; *p; ++p) {
      const FT_UInt index = FT_Get_Char_Index(face, static_cast<unsigned char>(*p));
      // 0 means there is no letter before this one, so the first gets no kerning.
      if (previous && FT_HAS_KERNING(face)) {
        FT_Vector k;
        FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &k);
        // FreeType gives distances in 64ths of a pixel: 128 is 2 pixels.
        pen += int(k.x >> 6);
      }
      FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_RENDER);
      // The bitmap belongs to the glyph slot and is replaced by the next load, so it is copied to
      // the canvas within this turn.
      const FT_Bitmap& bm = face->glyph->bitmap;
      for (unsigned y = 0; y < bm.rows; ++y)
        for (unsigned x = 0; x < bm.width; ++x) {
          // bitmap_top counts upwards from the baseline while rows count downwards, hence the
          // subtraction.
          const int cx = pen + face->glyph->bitmap_left + int(x), cy = 300 - face->glyph->bitmap_top + int(y);
          if (cx >= 0 && cx < 1200 && cy >= 0 && cy < 400)
            canvas[cy * 1200 + cx] = std::max(canvas[cy * 1200 + cx], bm.buffer[y * bm.pitch + x]);
        }
      pen += int(face->glyph->advance.x >> 6);
      previous = index;
    }
    // The face goes before its library, which would otherwise take the face with it.
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    // The limits start the wrong way round, so the first inked pixel sets all four.
    int x0 = 1200, y0 = 400, x1 = 0, y1 = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 1200; ++x)
        if (canvas[y * 1200 + x] > 127)
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    std::vector<bool> out(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // Samples at the middle of each cell. For ink 400 wide, cell 0 reads 1 pixel from the left
        // edge and cell 159 reads 398, so it stays inside. Width and height are scaled separately.
        const int sx = x0 + int((x + 0.5) * (x1 - x0 + 1) / kSize), sy = y0 + int((y + 0.5) * (y1 - y0 + 1) / kSize);
        out[y * kSize + x] = canvas[sy * 1200 + sx] > 127;
      }
    return out;
  }

  // The mesh's camera-facing faces in the same box (y up in the mesh, down in the picture).
  static std::vector<bool> MeshCoverage(const rm::MeshGeometry& g, const rm::Box& box) {
    std::vector<bool> out(kSize * kSize);
    const float w = box.max.x - box.min.x, h = box.max.y - box.min.y;
    for (std::size_t f = 0; f < g.FaceCount(); ++f) {
      const std::uint32_t* t = &g.indices[f * 3];
      float px[3], py[3];
      for (int k = 0; k < 3; ++k) {
        // Stretches the mesh to the full grid by its box, as the font is by its ink, so size and
        // proportions drop out of the comparison.
        px[k] = (g.positions[t[k] * 3] - box.min.x) / w * kSize;
        py[k] = (box.max.y - g.positions[t[k] * 3 + 1]) / h * kSize;
      }
      const float area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
      // Faces turned towards the camera: their outward normal has a negative z.
      const float *a = &g.positions[t[0] * 3], *b = &g.positions[t[1] * 3], *c = &g.positions[t[2] * 3];
      const float nz = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
      // Side walls have 0 here and back faces more, so just the front remains. Slivers without
      // area are left out too, as the sign of the area is needed below.
      if (nz >= 0 || std::fabs(area) < 1e-6f) continue;
      // A point on the right or lower edge of the box comes to 160, one past the last cell, so the
      // range is cut to the grid.
      const int bx0 = std::max(0, int(std::min({px[0], px[1], px[2]}))),
                bx1 = std::min(kSize - 1, int(std::max({px[0], px[1], px[2]})));
      const int by0 = std::max(0, int(std::min({py[0], py[1], py[2]}))),
                by1 = std::min(kSize - 1, int(std::max({py[0], py[1], py[2]})));
      for (int y = by0; y <= by1; ++y)
        for (int x = bx0; x <= bx1; ++x) {
          const float cx = x + 0.5f, cy = y + 0.5f;
          float s[3];
          for (int k = 0; k < 3; ++k) {
            const int j = (k + 1) % 3;
            // Tells on which side of an edge the cell's middle lies. The sign of the area evens
            // out the winding, so inside is 0 or more for each of the three edges.
            s[k] = ((px[j] - px[k]) * (cy - py[k]) - (py[j] - py[k]) * (cx - px[k])) * (area > 0 ? 1 : -1);
          }
          // Including 0 leaves no gap along an edge shared by two triangles; setting a cell twice
          // does no harm.
          if (s[0] >= 0 && s[1] >= 0 && s[2] >= 0) out[y * kSize + x] = true;
        }
    }
    return out;
  }

  // The share of cells covered in both among those covered in either: 90 of 100 gives 0.9. Two
  // empty pictures give 0, so they don't count as a match.
  static double Overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
    int both = 0, either = 0;
    for (std::size_t i = 0; i < a.size(); ++i) both += a[i] && b[i], either += a[i] || b[i];
    return either ? double(both) / either : 0;
  }
};

TEST_F(Legibility, CoarsestLevelStillReadsAsItsGlyph) {
  std::map<std::string, std::vector<bool>> fonts;
  // Drawn once before the loop, since every mesh is compared with the other texts as well as its
  // own.
  for (const auto& glyph : kGlyphs) fonts[glyph[1]] = FontCoverage(glyph[1]);
  for (const auto& glyph : kGlyphs) {
    auto pm = Load(glyph[0]);
    rm::Box box;
    pm->GetBox(&box);
    for (float d : {0.0f, 0.05f, 1.0f}) {
      // The same box serves all three details, so a coarse outline that falls short of it counts
      // against the overlap instead of being stretched to fit.
      const auto mesh = MeshCoverage(*GeometryAt(pm.Get(), d), box);
      const double own = Overlap(mesh, fonts[glyph[1]]);
      // The coarsest level may lose more of the shape, so its limit is lower.
      EXPECT_GT(own, d == 0.0f ? 0.8 : 0.9) << glyph[0] << " at detail " << d;
      // And it is not just as like some other glyph.
      for (const auto& [text, other] : fonts) {
        // Digits are compared with digits and weekdays with weekdays, as every text is stretched
        // to the same square.
        if (text != glyph[1] && text.size() == std::strlen(glyph[1])) {
          EXPECT_LT(Overlap(mesh, other), own) << glyph[0] << " vs " << text;
        }
      }
    }
  }
}

}  // namespace
