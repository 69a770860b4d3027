// The wrapper pattern: one owned interface, the last result, release on
// destruction, success as a boolean, the raw interface for direct calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/FsPath.h"
#include "platform/Resources.h"
#include "tests/support/TestEnv.h"
#include "tests/view3d/ViewTestScene.h"

namespace {

// The engine object is one per process, so switching it off reaches every wrapper in the test
// program until it is switched on again.
TEST(Direct3DRMGlobal, HoldsTheEngineForTheProcessAndCanBeMissing) {
  ASSERT_NE(GetDirect3DRM().GetInterface(), nullptr);
  EXPECT_EQ(&GetDirect3DRM(), &GetDirect3DRM());
  GetDirect3DRM().SetAvailableForTesting(false);
  // The checks up to the switching on are EXPECTs, not ASSERTs: an ASSERT would leave the test
  // early and the engine would stay off for the tests after it.
  EXPECT_EQ(GetDirect3DRM().GetInterface(), nullptr);
  CDirect3DRMFrame frame;
  CDirect3DRMMeshBuilder3 builder;
  CDirect3DRMLight light;
  CDirect3DRMTexture texture;
  EXPECT_FALSE(frame.Create(nullptr));
  EXPECT_FALSE(builder.Create());
  EXPECT_FALSE(light.Create(D3DRMLIGHT_AMBIENT, 1, 1, 1));
  EXPECT_FALSE(texture.LoadFromResource("image00"));
  EXPECT_EQ(frame.GetInterface(), nullptr);
  GetDirect3DRM().SetAvailableForTesting(true);
  // The same wrapper that failed above now succeeds, so a failed Create does not spoil it for a
  // later one.
  EXPECT_TRUE(frame.Create(nullptr));
}

TEST(Wrappers, AcquireNothingUntilAskedAndReleaseWhatTheyHold) {
  {
    CDirect3DRMFrame frame;
    CDirect3DRMLight light;
    CDirect3DRMMaterial material;
    CDirect3DRMDevice device;
    CDirect3DRMViewport viewport;
    CDirect3DRMMesh mesh;
    CDirect3DRMMeshBuilder3 builder;
    CDirect3DRMProgressiveMesh pm;
    CDirect3DRMTexture texture;
    EXPECT_EQ(frame.GetInterface(), nullptr);
    EXPECT_EQ(viewport.GetInterface(), nullptr);
    EXPECT_EQ(pm.GetInterface(), nullptr);
    // Without an interface: getters leave their outputs, setters report failure.
    D3DVECTOR v{7, 8, 9}, u{1, 2, 3};
    // The vectors hold known values beforehand, so an output written in spite of the failure would
    // show in the two checks below.
    EXPECT_TRUE(Failed(frame.GetPosition(v)));
    EXPECT_TRUE(Failed(frame.GetOrientation(v, u)));
    EXPECT_EQ(v.x, 7);
    EXPECT_EQ(u.z, 3);
    EXPECT_FALSE(frame.SetVelocity(1, 0, 0));
    EXPECT_FALSE(viewport.Clear(D3DRMCLEAR_ALL));
    EXPECT_EQ(viewport.Pick(1, 1), nullptr);
    EXPECT_EQ(device.GetWidth(), 0);
  }  // deleting wrappers that hold nothing releases nothing

  CDirect3DRMFrame parent;
  ASSERT_TRUE(parent.Create(nullptr));
  // The raw pointer is borrowed; it stays good because the parent wrapper lives to the end of the
  // test.
  rm::Frame* raw = parent.GetInterface();
  {
    // The inner scope ends the child's wrapper, and with it the wrapper's reference, before the
    // parent's children are counted.
    CDirect3DRMFrame child;
    ASSERT_TRUE(child.Create(&parent));
    EXPECT_TRUE(child.SetVelocity(0, 0, 1));
  }
  // The parent keeps its own reference: the child stays in the scene.
  ASSERT_EQ(raw->GetChildren().size(), 1u);
  // A wrapper without an interface is refused just as a null pointer is, and the refusal can be
  // read afterwards from the last result.
  CDirect3DRMFrame empty;
  EXPECT_FALSE(parent.AddChild(&empty));
  EXPECT_FALSE(parent.AddChild(nullptr));
  EXPECT_TRUE(Failed(parent.GetLastResult()));
}

TEST(Wrappers, MeshesAndBuildersCarryTheirWrappersAddressAndName) {
  CDirect3DRMProgressiveMesh pm;
  ASSERT_TRUE(pm.Create());
  char name[16];
  // Gives "n5_pm.x" in small letters, so the load also shows that resource names are found
  // whatever their case.
  std::snprintf(name, sizeof name, "n%d_pm.x", 5);
  ASSERT_TRUE(pm.LoadFromResource(name)) << "stored as N5_PM.X";
  CDirect3DRMMesh mesh;
  ASSERT_TRUE(mesh.CreateFromProgressiveMesh(&pm));
  EXPECT_EQ(mesh.GetInterface()->GetName(), "CDirect3DRMMesh");
  // The address lets code that has only the raw interface find its wrapper. It holds only as long
  // as the wrapper stays where it is.
  EXPECT_EQ(mesh.GetInterface()->GetAppData(), reinterpret_cast<std::uintptr_t>(&mesh));
  CDirect3DRMMeshBuilder3 builder;
  ASSERT_TRUE(builder.Create());
  EXPECT_EQ(builder.GetInterface()->GetName(), "CDirect3DRMMeshBuilder3");
  EXPECT_EQ(builder.GetInterface()->GetAppData(), reinterpret_cast<std::uintptr_t>(&builder));
  EXPECT_STREQ(builder.GetInterface()->GetClassName(), "Builder");
  CDirect3DRMMesh empty;
  EXPECT_FALSE(builder.AddMesh(&empty));
  // No faces after the refused mesh means that those counted further down come from the good one.
  EXPECT_EQ(builder.GetInterface()->GetFaceCount(), 0u);
  EXPECT_TRUE(builder.AddMesh(&mesh));
  const std::size_t faces = builder.GetInterface()->GetFaceCount();
  EXPECT_GT(faces, 0u);
  CDirect3DRMMaterial material;
  // The material has no interface before its Create, so there is nothing to set yet.
  EXPECT_FALSE(builder.SetMaterial(&material));
  ASSERT_TRUE(material.Create(5.0f));
  EXPECT_TRUE(builder.SetMaterial(&material));
  // The builder holds the very same material object and not a copy of it.
  EXPECT_EQ(builder.GetInterface()->GetMaterial().Get(), material.GetInterface());
}

TEST(Wrappers, ProgressiveMeshesLoadByTheirNamesAndDuplicate) {
  for (const char* name : {"n0_pm.x", "N9_PM.X", "sun_pm.x", "sat_pm.x", "SAT_PM.X"}) {
    CDirect3DRMProgressiveMesh pm;
    ASSERT_TRUE(pm.Create());
    EXPECT_TRUE(pm.LoadFromResource(name)) << name;
  }
  // Create and load are separate steps: a failed load leaves the empty mesh of Create, while a
  // wrapper that skipped Create, as below, cannot load even a name of the usual form.
  CDirect3DRMProgressiveMesh missing;
  ASSERT_TRUE(missing.Create());
  EXPECT_FALSE(missing.LoadFromResource("n10_pm.x"));
  EXPECT_NE(missing.GetInterface(), nullptr) << "the empty mesh stays";
  CDirect3DRMProgressiveMesh none;
  EXPECT_FALSE(none.LoadFromResource("n1_pm.x"));
  EXPECT_EQ(none.Duplicate(), nullptr);

  CDirect3DRMProgressiveMesh digit;
  digit.Create();
  digit.LoadFromResource("n3_pm.x");
  // Duplicate returns a bare pointer that the caller owns, or null when there is no mesh to copy.
  std::unique_ptr<CDirect3DRMProgressiveMesh> copy(digit.Duplicate());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetInterface(), digit.GetInterface());
  // The details go to opposite ends. If copy and original shared one mesh, the second call would
  // change both and the face counts would be equal.
  copy->SetDetail(0.0f);
  digit.SetDetail(1.0f);
  EXPECT_LT(copy->GetInterface()->GetFaceCount(), digit.GetInterface()->GetFaceCount());
  // 2.0 lies beyond the full detail of 1.0 and is refused.
  EXPECT_TRUE(Failed(copy->SetDetail(2.0f)));
}

TEST(Wrappers, TexturesLoadFromTheBuiltInPicturesAndFromFiles) {
  CDirect3DRMTexture builtIn;
  EXPECT_TRUE(builtIn.LoadFromResource("image03"));
  EXPECT_EQ(builtIn.GetInterface()->GetWidth() % 4, 0);
  CDirect3DRMTexture none;
  EXPECT_FALSE(none.LoadFromResource("image08"));
  EXPECT_EQ(none.GetInterface(), nullptr);
  // A picture file of the user's, under a folder of Japanese text and a character
  // CP932 lacks.
  const std::string folder = lumitest::MakeNonCp932TempDir();
  const auto bytes = FindResource("BITMAP", "IMAGE05");
  ASSERT_TRUE(bytes);
  // The size is passed along because the picture's bytes may include zeros, at which a plain C
  // string would end.
  lumitest::WriteFile(folder + "/saturn.bmp", std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  CDirect3DRMTexture file;
  EXPECT_TRUE(file.LoadFromFile(fsys::FromFsPath(folder + "/saturn.bmp")));
  CDirect3DRMTexture saturn;
  ASSERT_TRUE(saturn.LoadFromResource("IMAGE05"));
  // The same bytes loaded by both ways must give the same pixels.
  EXPECT_EQ(file.GetInterface()->Image(), saturn.GetInterface()->Image());
  CDirect3DRMTexture missing;
  EXPECT_FALSE(missing.LoadFromFile(fsys::FromFsPath(folder + "/nothing.bmp")));
}

TEST(Wrappers, ASecondViewportCreateKeepsTheFirst) {
  viewtest::Scene scene;
  ASSERT_TRUE(scene.Make(40, 30));
  rm::Viewport* first = scene.viewport.GetInterface();
  // Make has already created this viewport. The second call asks for 20 by 20, so a replacement
  // would show in the pointer.
  EXPECT_FALSE(scene.viewport.Create(&scene.device, &scene.camera, 20, 20));
  EXPECT_EQ(scene.viewport.GetInterface(), first);
  EXPECT_EQ(first->GetBack(), 5000.0f);
  EXPECT_EQ(first->GetFront(), 1.0f);
  EXPECT_EQ(first->GetField(), 0.5f);
  EXPECT_EQ(scene.device.GetWidth(), 40);
  EXPECT_EQ(scene.device.GetHeight(), 30);
  // A device needs a back buffer.
  CDirectDrawWindow bare;
  // The window is created but never given Setup, so it has no back buffer.
  ASSERT_TRUE(bare.Create());
  CDirect3DRMDevice device;
  EXPECT_FALSE(device.CreateFromSurface(nullptr, &bare));
  EXPECT_EQ(device.GetInterface(), nullptr);
}

TEST(Wrappers, PositionsWithoutReferenceAreRelativeToTheParent) {
  CDirect3DRMFrame root, parent, camera;
  root.Create(nullptr);
  parent.Create(&root);
  camera.Create(&parent);
  // Set before the parent moves and turns. Without a reference frame the position must still read
  // (0, 0, -55) afterwards, since it is counted from the parent.
  camera.SetPosition(0, 0, -55);
  parent.SetPosition(4, 5, 6);
  parent.SetRotation(0, 1, 0, 0.001f);
  root.GetInterface()->Move(500);
  D3DVECTOR p;
  camera.GetPosition(p);
  EXPECT_NEAR(p.z, -55, 1e-3);
  camera.GetPosition(p, &root);
  // Seen from the root the camera has swung round the parent at (4, 5, 6). Turning changes its
  // direction from there but not its distance of 55.
  EXPECT_NEAR(std::hypot(p.x - 4, p.y - 5, p.z - 6), 55, 1e-3);
  D3DVECTOR d, u;
  parent.GetOrientation(d, u);
  // 0.001 radians per ms over 500 ms make 0.5, so the direction's x is sin 0.5, about 0.479.
  EXPECT_NEAR(d.x, std::sin(0.5), 1e-4) << "a turn of 0.5 radians in 500 ms";
}

}  // namespace
