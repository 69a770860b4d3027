// The drawing surfaces of a window and how their making fails.
#include <gtest/gtest.h>

#include "platform/rm/DirectDraw.h"
#include "view3d/DirectDrawWindow.h"

namespace {

// DirectDraw wants the size field filled in before the call. A failing call is reported but does
// not end the test; the caller then gets whatever the zeroed description holds.
DDSURFACEDESC DescOf(CDirectDrawSurface* s) {
  DDSURFACEDESC d{};
  d.size = sizeof d;
  EXPECT_TRUE(s->GetSurfaceDesc(&d));
  return d;
}

// A repeated Create succeeds and changes nothing, so a caller need not ask first, and pointers
// taken from the first call stay good.
TEST(DirectDrawWindow, CreateKeepsItsFirstObject) {
  CDirectDrawWindow w;
  EXPECT_EQ(w.GetDirectDraw(), nullptr);
  ASSERT_TRUE(w.Create());
  rm::DirectDraw* first = w.GetDirectDraw();
  EXPECT_TRUE(w.Create());
  EXPECT_EQ(w.GetDirectDraw(), first);
}

TEST(DirectDrawWindow, SetupMakesEverySurfaceInTheMemoryOfItsKind) {
  // A fresh window for each kind, so no surface of the first round can satisfy the checks of the
  // second.
  for (BOOL hardware : {FALSE, TRUE}) {
    CDirectDrawWindow w;
    ASSERT_TRUE(w.Create());
    ASSERT_TRUE(w.Setup(nullptr, 64, 48, hardware));
    ASSERT_NE(w.GetPrimary(), nullptr);
    ASSERT_NE(w.GetBackBuffer(), nullptr);
    ASSERT_NE(w.GetZBuffer(), nullptr);
    ASSERT_NE(w.GetClipper(), nullptr);
    const DWORD memory = hardware ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;
    const DDSURFACEDESC back = DescOf(w.GetBackBuffer()), z = DescOf(w.GetZBuffer());
    EXPECT_TRUE(back.caps & memory) << hardware;
    EXPECT_TRUE(z.caps & memory) << hardware;
    EXPECT_TRUE(z.caps & DDSCAPS_ZBUFFER);
    EXPECT_EQ(z.zBufferBitDepth, 16u);
    // The Z-buffer has to match the back buffer in size to be attached to it.
    EXPECT_EQ(z.width, back.width);
    EXPECT_EQ(z.height, back.height);
    // Compared by identity: having both surfaces is not enough, the Z-buffer must be the one
    // hanging on this back buffer and the clipper the one set on this primary.
    EXPECT_EQ(w.GetBackBuffer()->GetInterface()->GetAttachedZBuffer().Get(), w.GetZBuffer()->GetInterface());
    EXPECT_EQ(w.GetPrimary()->GetInterface()->GetClipper().Get(), w.GetClipper()->GetInterface());
  }
}

TEST(DirectDrawWindow, ASizeOfZeroFailsAtTheBackBufferAndLeavesNoPrimary) {
  // Each dimension fails alone, and a negative one fails like zero.
  for (auto [width, height] : {std::pair{0, 48}, std::pair{64, 0}, std::pair{-3, 10}}) {
    CDirectDrawWindow w;
    ASSERT_TRUE(w.Create());
    EXPECT_FALSE(w.Setup(nullptr, width, height, FALSE)) << width << "x" << height;
    // No half-made set is left, so a null primary is enough to tell that Setup failed. The error
    // code survives the clean-up and can still be read.
    EXPECT_EQ(w.GetPrimary(), nullptr);
    EXPECT_EQ(w.GetBackBuffer(), nullptr);
    EXPECT_EQ(w.GetZBuffer(), nullptr);
    EXPECT_TRUE(Failed(w.GetLastResult()));
  }
}

TEST(DirectDrawWindow, SurfacesBeyondTheVideoMemoryFailAndSmallerOnesWorkAgain) {
  const auto used = rm::GetSurfaceMemoryInUse(rm::MemoryKind::Video);
  // Room for a 200 x 100 back buffer and its Z-buffer.
  rm::SetSurfaceMemoryLimit(rm::MemoryKind::Video, used + 200 * 100 * 6);
  CDirectDrawWindow w;
  ASSERT_TRUE(w.Create());
  // The back buffer alone would take 480000 bytes.
  EXPECT_FALSE(w.Setup(nullptr, 400, 300, TRUE)) << "the back buffer does not fit";
  EXPECT_EQ(w.GetLastResult(), rm::kOutOfVideoMemory);
  EXPECT_EQ(w.GetPrimary(), nullptr);
  // 96000 bytes for colour fit, the 48000 for depth do not. The back buffer already made has to be
  // given back, which the memory count below confirms.
  EXPECT_FALSE(w.Setup(nullptr, 200, 120, TRUE)) << "the back buffer fits, the Z-buffer does not";
  EXPECT_EQ(w.GetPrimary(), nullptr);
  EXPECT_EQ(w.GetBackBuffer(), nullptr);
  EXPECT_EQ(rm::GetSurfaceMemoryInUse(rm::MemoryKind::Video), used) << "nothing left behind";
  EXPECT_TRUE(w.Setup(nullptr, 400, 300, FALSE)) << "system memory has its own budget";
  EXPECT_TRUE(w.Setup(nullptr, 200, 100, TRUE)) << "a smaller window works again";
  // The first set fills the limit exactly, so this can succeed only if the old surfaces are
  // released before the new ones are made.
  EXPECT_TRUE(w.Setup(nullptr, 200, 100, TRUE)) << "a second setup replaces the surfaces";
  EXPECT_TRUE(w.ReleaseSurfaces());
  EXPECT_EQ(w.GetBackBuffer(), nullptr);
  EXPECT_EQ(rm::GetSurfaceMemoryInUse(rm::MemoryKind::Video), used);
}

}  // namespace
