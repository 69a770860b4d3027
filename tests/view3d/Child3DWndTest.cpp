// The 3D child window on the real engine: taking a placeholder's place, the
// rebuild on every resize with the device the settings choose, the frame with
// its overlay as the window shows it, the failed build, and the pick of a
// click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <cmath>
#include <vector>

#include "core/ProfileNames.h"
#include "platform/Cp932.h"
#include "platform/MessageBox.h"
#include "platform/gdi/Gdi.h"
#include "platform/rm/WindowPresenter.h"
#include "tests/support/ViewHost.h"
#include "tests/view3d/ViewTestScene.h"
#include "view3d/Child3DWnd.h"
#include "view3d/D3DRenderer.h"
#include "view3d/SceneRig.h"

namespace {

// Each test drives one view through Qt events and direct calls, then reads the result from
// counters, recorded message boxes, engine objects or grabbed pixels. The fixture owns the host
// and the view. Most tests begin with Show(), which swaps the view in for the placeholder and lets
// the first size event build the devices; until then there is no renderer to query. After that a
// resize is the way to force a rebuild, so tests change settings or memory limits first and resize
// afterwards.
constexpr int kW = 160, kH = 120;

// The view's place is off the window's corner.
class Host : public lumitest::ViewHost {
 public:
  // The window is 200x170 and the view sits at (10, 20), so a copy that ignored the view's offset
  // would land in the wrong place.
  Host() : ViewHost(kW + 40, kH + 50, QRect(10, 20, kW, kH)) {}
};

// Opens the protected accessors to the tests and counts the two hooks, which tells how often a
// build succeeded and a frame got as far as its overlay.
class TestView : public CChild3DWnd {
 public:
  using CChild3DWnd::GetDirectDrawWindow;
  using CChild3DWnd::GetHeight;
  using CChild3DWnd::GetRenderer;
  using CChild3DWnd::GetWidth;
  int devicesCreated = 0;
  int overlays = 0;
  // The rig hangs in the scene whenever a new device is announced.
  bool rigInSceneAtCreation = true;

 protected:
  void OnDeviceCreated() override {
    ++devicesCreated;
    rigInSceneAtCreation =
        rigInSceneAtCreation && GetRig()->GetInterface()->GetParent().Get() == GetRenderer()->GetInterface();
  }
  // A white mark in the top left corner of the back buffer.
  void DrawOverlay() override {
    // Counted before the assertions, so the number means calls made, even if getting the DC fails.
    ++overlays;
    rm::Surface* back = GetDirectDrawWindow()->GetBackBuffer()->GetInterface();
    HDC hdc = nullptr;
    ASSERT_TRUE(Succeeded(back->GetDC(&hdc)));
    // The DC belongs to the surface. The CDC only borrows it and must detach before its destructor
    // runs, and the surface gets it back through ReleaseDC. The rectangle covers pixels 2 to 5 in
    // both directions, so the tests' probe at (3, 3) lies inside it.
    CDC dc;
    dc.Attach(hdc);
    dc.FillSolidRect(RECT{2, 2, 6, 6}, RGB(255, 255, 255));
    dc.Detach();
    back->ReleaseDC(hdc);
  }
};

class Child3DWnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // Answers each box at once, so a failed build cannot stop the test in a modal dialog, and
    // keeps the call for checking. The hook captures the fixture and is therefore removed in
    // TearDown, before the members go.
    SetMessageBoxHook([this](const MessageBoxCall& call) {
      boxes.push_back(call);
      return IDOK;
    });
  }
  void TearDown() override { SetMessageBoxHook(nullptr); }
  void Show() {
    ASSERT_TRUE(view.CreateFromPlaceholder(&host, 2001));
    host.show();
    QApplication::processEvents();
  }
  // The angle between the frame's forward direction and the z axis, which for a turn about y is
  // the turn itself. It has no sign and folds back beyond pi, so tests keep to small angles. The
  // clamp stops a rounded value just above 1 from turning acos into NaN.
  static double AngleTurned(CDirect3DRMFrame& frame) {
    rm::Vector d{}, u{};
    frame.GetOrientation(d, u);
    return std::acos(std::clamp(double(d.z), -1.0, 1.0));
  }
  // Sends only the press, straight to the widget and synchronously, so the effects of a pick can
  // be checked on the next line.
  static void Click(QWidget* w, int x, int y) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
  }

  std::vector<MessageBoxCall> boxes;
  Host host;
  // Declared after the host so that it is destroyed first. It becomes a Qt child of the host, and
  // a host going first would try to delete this member.
  TestView view;
};

TEST_F(Child3DWnd, TakesThePlaceOfItsPlaceholder) {
  // Both refusals must leave the view unused, because the same object is created successfully
  // right after them.
  EXPECT_FALSE(view.CreateFromPlaceholder(nullptr, 2001));
  EXPECT_FALSE(view.CreateFromPlaceholder(&host, 2002)) << "no such control";
  EXPECT_FALSE(view.IsAlive());
  Show();
  EXPECT_EQ(host.GetDlgItem(2001), &view);
  EXPECT_EQ(view.GetDlgCtrlID(), 2001);
  EXPECT_EQ(view.parentWidget(), &host);
  EXPECT_EQ(view.geometry(), QRect(10, 20, kW, kH));
  EXPECT_EQ(view.GetWindowText(), "Child3DWnd");
  EXPECT_TRUE(view.isVisible());
  EXPECT_TRUE(view.IsReady()) << "the first size event built the devices";
  EXPECT_EQ(view.devicesCreated, 1);
  EXPECT_TRUE(view.rigInSceneAtCreation);
  EXPECT_EQ(view.GetRenderer()->GetViewport()->GetInterface()->GetWidth(), kW);
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(view.CreateFromPlaceholder(&host, 2001)) << "only once";
}

TEST_F(Child3DWnd, NoFrameAndNoOverlayBeforeTheFirstBuild) {
  view.RenderFrame(16);
  EXPECT_EQ(view.overlays, 0);
  EXPECT_FALSE(view.IsReady());
}

TEST_F(Child3DWnd, AFrameShowsTheLitSceneWithTheOverlayDrawnOverIt) {
  Show();
  // The camera stands 55 units before the origin, so z = -45 puts the glyph 10 units away, where
  // the view is 10 units wide and the glyph fills a good part of it.
  auto glyph = viewtest::MakeGlyph(nullptr, "n8_pm.x", 0.2f, 0, 0, -45);
  ASSERT_TRUE(view.AddObjectFrame(glyph.frame.get()));
  glyph.builder->GetInterface()->SetColorRGB(1, 0.2f, 0.2f);
  view.RenderFrame(16);
  EXPECT_EQ(view.overlays, 1);
  const QImage shown = view.grab().toImage();
  ASSERT_EQ(shown.size(), QSize(kW, kH));
  EXPECT_EQ(shown.pixel(3, 3), qRgb(255, 255, 255)) << "the overlay, drawn after the scene and before the copy";
  int lit = 0;
  // Only the middle half in each direction is counted, 80x60 pixels. Comparing red with the other
  // channels accepts any brightness the lighting gives but not the white overlay or grey.
  for (int y = kH / 4; y < 3 * kH / 4; ++y)
    for (int x = kW / 4; x < 3 * kW / 4; ++x) {
      const QRgb p = shown.pixel(x, y);
      if (qRed(p) > 100 && qRed(p) > qGreen(p) && qRed(p) > qBlue(p)) ++lit;
    }
  EXPECT_GT(lit, 100) << "the red glyph in the middle, lit";
  EXPECT_EQ(shown.pixel(kW - 3, kH - 3), qRgb(0, 0, 0)) << "the background around it";
}

// Without native windows (the offscreen platform) every frame is read back and
// painted by Qt, with the overlay drawn on the back buffer's pixels.
TEST_F(Child3DWnd, OffScreenTheFramesAreReadBackAndPaintedByQt) {
  Show();
  view.RenderFrame(16);
  const rm::WindowPresenter* presenter = rm::WindowPresenter::For(&view);
  ASSERT_NE(presenter, nullptr);
  EXPECT_FALSE(presenter->ShowsThroughGl());
  EXPECT_EQ(presenter->GlWindowForTesting(), nullptr);
  EXPECT_EQ(presenter->Picture().size(), QSize(kW, kH));
  EXPECT_EQ(presenter->Picture().pixel(3, 3), qRgb(255, 255, 255));
  EXPECT_EQ(view.GetDirectDrawWindow()->GetBackBuffer()->GetInterface()->Image().pixel(3, 3),
            qRgb(255, 255, 255))
      << "the overlay lies in the back buffer's own pixels";
  EXPECT_FALSE(view.testAttribute(Qt::WA_PaintOnScreen));
}

TEST_F(Child3DWnd, EveryResizeRebuildsAndTheRigKeepsItsMotion) {
  Show();
  CDirect3DRMFrame turning;
  turning.Create(nullptr);
  ASSERT_TRUE(view.AddObjectFrame(&turning));
  turning.SetRotation(0, 1, 0, 0.001f);
  // 0.001 radians per millisecond over 300 ms gives 0.3; the second such frame below must bring it
  // to 0.6, which fails if a rebuild resets the rig.
  view.RenderFrame(300);
  EXPECT_NEAR(AngleTurned(turning), 0.3, 1e-3);
  // Taken at 160x120, so it can only be compared once the view is back at that size.
  const auto systemBytes = rm::GetSurfaceMemoryInUse(rm::MemoryKind::System);

  for (const QSize size : {QSize(120, 90), QSize(kW, kH), QSize(200, 100)}) {
    // Qt delivers the resize event of a visible widget at once, so the rebuild is over when this
    // returns.
    view.resize(size);
    ASSERT_TRUE(view.IsReady()) << size.width();
    EXPECT_EQ(view.GetWidth(), size.width());
    EXPECT_EQ(view.GetHeight(), size.height());
    EXPECT_EQ(view.GetRenderer()->GetDevice()->GetWidth(), size.width());
    EXPECT_EQ(view.GetRenderer()->GetViewport()->GetInterface()->GetHeight(), size.height());
    EXPECT_EQ(view.GetDirectDrawWindow()->GetBackBuffer()->GetInterface()->Width(), size.width());
  }
  // One build from Show() and one for each of the three sizes.
  EXPECT_EQ(view.devicesCreated, 4);
  EXPECT_TRUE(view.rigInSceneAtCreation);
  // The old surfaces went before the new ones were made: only one window's worth is held.
  view.resize(kW, kH);
  EXPECT_EQ(rm::GetSurfaceMemoryInUse(rm::MemoryKind::System), systemBytes);
  EXPECT_EQ(turning.GetInterface()->GetParent().Get(), view.GetRig()->GetObjectFrame()->GetInterface());
  view.RenderFrame(300);
  EXPECT_NEAR(AngleTurned(turning), 0.6, 1e-3) << "still turning after the rebuilds";
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Child3DWnd, TheSettingsChooseTheDeviceTheMemoryAndTheRenderQuality) {
  // One row of settings and what a rebuild must make of them. Mode 2 goes with system memory and 1
  // with video memory; shading 1 is flat instead of Gouraud, object 1 wireframe instead of solid.
  struct Case {
    int d3dMode;
    const char* driverName;
    int shading, object;
    DWORD quality;
    rm::MemoryKind memory;
    const char* device;  // nullptr: whatever the engine takes
  } cases[] = {
      {2, "", 0, 0, D3DRMRENDER_GOURAUD, rm::MemoryKind::System, "Software"},
      {2, "", 1, 1, D3DRMSHADE_FLAT | D3DRMLIGHT_ON | D3DRMFILL_WIREFRAME, rm::MemoryKind::System, "Software"},
      {2, "software", 0, 1, D3DRMSHADE_GOURAUD | D3DRMLIGHT_ON | D3DRMFILL_WIREFRAME, rm::MemoryKind::System,
       "Software"},
      // The kind alone decides the memory, also for a device of the other kind.
      {1, "Software", 1, 0, D3DRMSHADE_FLAT | D3DRMLIGHT_ON | D3DRMFILL_SOLID, rm::MemoryKind::Video, "Software"},
      {1, "", 0, 0, D3DRMRENDER_GOURAUD, rm::MemoryKind::Video, nullptr},
  };
  Show();
  const CProfileNames profile;
  for (const Case& c : cases) {
    profile.SetD3DMode(c.d3dMode);
    profile.SetDriverName(c.driverName);
    profile.SetShadingObjectMode(c.shading, c.object);
    // Alternates between 150 and 160 wide, because setting the size it already has would send no
    // event and leave the old device in place.
    view.resize(view.width() == kW ? kW - 10 : kW, kH);  // a resize rebuilds
    ASSERT_TRUE(view.IsReady()) << c.d3dMode << " " << c.driverName;
    rm::Device* device = view.GetRenderer()->GetDevice()->GetInterface();
    EXPECT_EQ(device->GetQuality(), c.quality) << c.shading << c.object;
    EXPECT_EQ(view.GetDirectDrawWindow()->GetBackBuffer()->GetInterface()->Memory(), c.memory) << c.d3dMode;
    if (c.device) {
      EXPECT_EQ(device->GetName(), c.device) << c.driverName;
    }
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Child3DWnd, AFailedBuildSaysSoOnceAndASmallerWindowBringsThePictureBack) {
  CProfileNames().SetD3DMode(1);  // surfaces in video memory
  // Read before Show(), while this view holds no surfaces, so the limit leaves room for exactly
  // one 160x120 build: 115200 bytes at 4 + 2 per pixel. 320x240 needs 460800 and 320x230 needs
  // 441600, so both fail; 160x110 needs 105600 and fits.
  const auto used = rm::GetSurfaceMemoryInUse(rm::MemoryKind::Video);
  rm::SetSurfaceMemoryLimit(rm::MemoryKind::Video, used + kW * kH * 6);  // back buffer and 16-bit Z-buffer
  Show();
  ASSERT_TRUE(view.IsReady());
  view.resize(kW * 2, kH * 2);
  EXPECT_FALSE(view.IsReady());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, cp932::FromUtf8("DirectDrawの初期化に失敗しました。DDが正しくインストールされていないか、"
                                           "あるいはビデオメモリが足らないことが考えられます。その場合は画面サイズを"
                                           "もう少し小さくしてください。"));
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
  view.RenderFrame(16);
  EXPECT_EQ(view.overlays, 0) << "no frame and no overlay without a device";
  Click(&view, kW / 2, kH / 2);  // and no pick

  view.resize(kW * 2, kH * 2 - 10);
  EXPECT_EQ(boxes.size(), 2u) << "once per failed resize";
  view.resize(kW, kH - 10);
  ASSERT_TRUE(view.IsReady()) << "no restart needed";
  EXPECT_EQ(boxes.size(), 2u);
  // The first build and the recovery; failed builds announce no device.
  EXPECT_EQ(view.devicesCreated, 2);
  view.RenderFrame(16);
  EXPECT_EQ(view.overlays, 1);
  EXPECT_EQ(view.grab().toImage().pixel(3, 3), qRgb(255, 255, 255));
}

TEST_F(Child3DWnd, AClickJustAboveAGlyphPicksItAndOneOnNothingPicksNothing) {
  Show();
  auto glyph = viewtest::MakeGlyph(nullptr, "n1_pm.x", 0.2f, 0, 0, 0);
  ASSERT_TRUE(view.AddObjectFrame(glyph.frame.get()));
  CDirect3DRMViewport* viewport = view.GetRenderer()->GetViewport();
  // The top edge of the glyph in the column through the middle of its widest row.
  int column = -1, top = -1;
  for (int y = 1; y < kH && column < 0; ++y)
    for (int x = 0; x < kW; ++x)
      if (viewport->Pick(x, y)) {
        column = x;
        top = y;
        break;
      }
  ASSERT_GT(top, 0);
  // With nothing directly under this point, the pick below can only come from probing its
  // neighbours.
  ASSERT_EQ(viewport->Pick(column, top - 1), nullptr);

  Click(&view, column, top - 1);  // no callback yet
  viewtest::Picks picks;
  view.SetPickCallback(&viewtest::Picks::Record, &picks);
  Click(&view, column, top - 1);
  ASSERT_EQ(picks.picked.size(), 1u);
  EXPECT_EQ(picks.picked[0], glyph.builder.get());
  Click(&view, 2, 2);
  EXPECT_EQ(picks.picked.size(), 1u) << "nothing near the corner";
  QMouseEvent right(QEvent::MouseButtonPress, QPointF(column, top - 1), view.mapToGlobal(QPointF(column, top - 1)),
                    Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(&view, &right);
  EXPECT_EQ(picks.picked.size(), 1u) << "only the left button picks";
}

TEST_F(Child3DWnd, AGlyphUnderTheClickedPointAloneIsNotPicked) {
  Show();
  // Far away a glyph covers a small part of one pixel only.
  constexpr int px = 40, py = 30;
  constexpr double depth = 4000;
  // The centre of pixel (40, 30) projected back to the given depth: x = (81/160 - 1) * 2000 =
  // -987.5 and y = 737.5. A pixel is 25 units wide there.
  const double wx = (2.0 * (px + 0.5) / kW - 1) * 0.5 * depth;
  const double wy = -(2.0 * (py + 0.5) / kH - 1) * 0.5 * kH / kW * depth;
  auto glyph = viewtest::MakeGlyph(nullptr, "n8_pm.x", 0.2f, 0, 0, 0);
  ASSERT_TRUE(view.AddObjectFrame(glyph.frame.get()));
  rm::Box box{};
  ASSERT_TRUE(Succeeded(glyph.builder->GetInterface()->GetBox(&box)));
  CDirect3DRMViewport* viewport = view.GetRenderer()->GetViewport();
  // A point of the glyph onto the middle of the pixel.
  bool placed = false;
  // The glyph does not fill its box, so a fixed point could fall into a gap. This tries a 7x7 grid
  // from 0.2 to 0.8 of the box, moving each point onto the pixel centre, and stops at the first
  // that is hit; i = 24 is the middle of the box.
  for (int i = 0; i < 49 && !placed; ++i) {
    const double fx = 0.2 + 0.1 * (i % 7), fy = 0.2 + 0.1 * (i / 7);
    const double lx = box.min.x + fx * (box.max.x - box.min.x), ly = box.min.y + fy * (box.max.y - box.min.y);
    glyph.frame->SetPosition(float(wx - lx), float(wy - ly), float(depth - 55));
    placed = viewport->Pick(px, py) == glyph.builder.get();
  }
  ASSERT_TRUE(placed);
  // The four neighbours must miss, so that each click below is explained by a single probe
  // reaching (40, 30).
  for (const POINT& p : std::vector<POINT>{{px, py + 1}, {px + 1, py}, {px, py - 1}, {px - 1, py}})
    ASSERT_EQ(viewport->Pick(p.x, p.y), nullptr);

  viewtest::Picks picks;
  view.SetPickCallback(&viewtest::Picks::Record, &picks);
  Click(&view, px, py);
  EXPECT_TRUE(picks.picked.empty()) << "the clicked point itself is never probed";
  Click(&view, px, py - 1);
  ASSERT_EQ(picks.picked.size(), 1u) << "one pixel above: the first probe, below the click";
  EXPECT_EQ(picks.picked[0], glyph.builder.get());
  // From (35, 30) the glyph lies five pixels to the right, so the probe on that side has to reach
  // that far.
  Click(&view, px - 5, py);
  EXPECT_EQ(picks.picked.size(), 2u) << "five pixels to the left: the last probe";
  Click(&view, px - 3, py - 3);
  EXPECT_EQ(picks.picked.size(), 2u) << "diagonals are not probed";
}

TEST_F(Child3DWnd, FramesFollowTheWindowAfterAMoveAndStopWhenItIsDestroyed) {
  Show();
  host.move(host.pos() + QPoint(30, 40));
  // Moving the host leaves the view's position within its parent unchanged, so Qt sends the view
  // no move event and the test delivers the message itself.
  view.SendMessage(WM_MOVE, 0, 0);
  view.RenderFrame(16);
  EXPECT_EQ(view.grab().toImage().pixel(3, 3), qRgb(255, 255, 255)) << "the copy lands on the window's own place";
  view.DestroyWindow();
  EXPECT_EQ(view.GetRenderer(), nullptr);
  EXPECT_EQ(view.GetDirectDrawWindow(), nullptr);
  view.RenderFrame(16);
  // Still the one overlay from before the destruction: the last RenderFrame returned without
  // drawing.
  EXPECT_EQ(view.overlays, 1);
}

}  // namespace
