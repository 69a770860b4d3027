// Drawing surfaces: descriptions, memory budgets, GDI on a back buffer, and
// the copy to a window.
#include <gtest/gtest.h>

#include <QPainter>

#include "platform/Wnd.h"
#include "platform/rm/DirectDraw.h"
#include "platform/rm/WindowPresenter.h"

namespace {

// The result is already initialised, so a further Initialize on it is refused. The check is an
// EXPECT because gtest's ASSERT macros return without a value and cannot be used in a function
// that returns one.
rm::Ptr<rm::DirectDraw> MakeDirectDraw() {
  rm::DirectDraw* dd = nullptr;
  rm::DirectDrawCreate(&dd);
  auto p = rm::Ptr<rm::DirectDraw>::Adopt(dd);
  EXPECT_TRUE(Succeeded(p->Initialize(nullptr)));
  return p;
}

// `memory` is one of the memory caps bits, or 0 to name none. The flags tell which members are
// filled in; the cases of bad descriptions start from this valid one and spoil a single aspect.
rm::SurfaceDesc Offscreen(DWORD width, DWORD height, DWORD memory) {
  rm::SurfaceDesc d;
  d.flags = rm::kDescCaps | rm::kDescWidth | rm::kDescHeight;
  d.width = width;
  d.height = height;
  d.caps = rm::kCapsOffscreenPlain | rm::kCaps3DDevice | memory;
  return d;
}

// s starts as null, so a refused creation gives an empty Ptr that callers can test as false. They
// pass `hr` when they need the reason as well.
rm::Ptr<rm::Surface> Make(rm::DirectDraw* dd, const rm::SurfaceDesc& d, HRESULT* hr = nullptr) {
  rm::Surface* s = nullptr;
  const HRESULT r = dd->CreateSurface(&d, &s);
  if (hr) *hr = r;
  return rm::Ptr<rm::Surface>::Adopt(s);
}

TEST(Surfaces, DescriptionsAreCheckedAndReported) {
  auto dd = MakeDirectDraw();
  EXPECT_EQ(dd->Initialize(nullptr), rm::kAlreadyInitialized);
  struct Case {
    const char* name;
    rm::SurfaceDesc desc;
  } bad[] = {
      {"no width", Offscreen(0, 10, rm::kCapsSystemMemory)},
      {"no height", Offscreen(10, 0, rm::kCapsSystemMemory)},
      {"too wide", Offscreen(20000, 10, rm::kCapsSystemMemory)},
      {"no caps flag",
       [] {
         auto d = Offscreen(10, 10, 0);
         // Clears the caps flag while the caps member itself stays filled: a member counts only if
         // its flag is set.
         d.flags = rm::kDescWidth | rm::kDescHeight;
         return d;
       }()},
      {"wrong size member",
       [] {
         auto d = Offscreen(10, 10, 0);
         d.size = 7;
         return d;
       }()},
      {"z-buffer without depth",
       [] {
         auto d = Offscreen(10, 10, 0);
         // Replaces the off-screen and 3D bits, and leaves the depth flag unset.
         d.caps = rm::kCapsZBuffer;
         return d;
       }()},
      {"z-buffer of 12 bits",
       [] {
         auto d = Offscreen(10, 10, 0);
         d.caps = rm::kCapsZBuffer;
         // Added with |= so that the width and height flags survive and only the depth of 12 is at
         // fault.
         d.flags |= rm::kDescZBufferBitDepth;
         d.zBufferBitDepth = 12;
         return d;
       }()},
  };
  for (const Case& c : bad) {
    HRESULT hr = 0;
    // Both outcomes are checked, since an error code together with a surface, or no surface with a
    // success code, would mislead callers.
    EXPECT_FALSE(Make(dd.Get(), c.desc, &hr)) << c.name;
    EXPECT_TRUE(Failed(hr)) << c.name;
  }
  auto back = Make(dd.Get(), Offscreen(30, 20, rm::kCapsVideoMemory));
  ASSERT_TRUE(back);
  rm::SurfaceDesc got;
  ASSERT_TRUE(Succeeded(back->GetSurfaceDesc(&got)));
  EXPECT_EQ(got.width, 30u);
  EXPECT_EQ(got.height, 20u);
  EXPECT_TRUE(got.caps & rm::kCapsVideoMemory);
  EXPECT_FALSE(got.caps & rm::kCapsSystemMemory);
  EXPECT_EQ(back->Image().size(), QSize(30, 20));
  // A Z-buffer attaches only to an off-screen surface of its own size.
  rm::SurfaceDesc z = got;
  // z began as a copy of what `back` reported, so its flags and caps are replaced and just the 30
  // by 20 size carries over.
  z.flags = rm::kDescCaps | rm::kDescWidth | rm::kDescHeight | rm::kDescZBufferBitDepth;
  z.caps = rm::kCapsZBuffer | rm::kCapsVideoMemory;
  z.zBufferBitDepth = 16;
  auto zbuffer = Make(dd.Get(), z);
  ASSERT_TRUE(zbuffer);
  // Same description but one pixel wider than `back`, so the size alone can explain the refusal.
  z.width = 31;
  auto wrongSize = Make(dd.Get(), z);
  EXPECT_TRUE(Failed(back->AddAttachedSurface(wrongSize.Get())));
  EXPECT_TRUE(Succeeded(back->AddAttachedSurface(zbuffer.Get())));
  EXPECT_EQ(back->GetAttachedZBuffer().Get(), zbuffer.Get());
  // With a null surface the call detaches the Z-buffer without the caller having to name it.
  EXPECT_TRUE(Succeeded(back->DeleteAttachedSurface(0, nullptr)));
  EXPECT_FALSE(back->GetAttachedZBuffer());
}

TEST(Surfaces, EachMemoryKindHasABudget) {
  auto dd = MakeDirectDraw();
  // Surfaces may already be in use when this runs, so the limit is set relative to the current
  // amount instead of to a fixed number.
  const auto video = rm::GetSurfaceMemoryInUse(rm::MemoryKind::Video);
  // Room for exactly one surface of 100 by 100 at four bytes a pixel, 40000 bytes. After that even
  // the 10 by 10 one does not fit.
  rm::SetSurfaceMemoryLimit(rm::MemoryKind::Video, video + 100 * 100 * 4);
  {
    // Has to stay alive while the next surface is refused; leaving the block releases it and frees
    // the budget.
    auto fits = Make(dd.Get(), Offscreen(100, 100, rm::kCapsVideoMemory));
    EXPECT_TRUE(fits);
    HRESULT hr = 0;
    EXPECT_FALSE(Make(dd.Get(), Offscreen(10, 10, rm::kCapsVideoMemory), &hr)) << "the budget is used up";
    EXPECT_EQ(hr, rm::kOutOfVideoMemory);
    EXPECT_TRUE(Make(dd.Get(), Offscreen(10, 10, rm::kCapsSystemMemory))) << "system memory is another budget";
  }
  EXPECT_EQ(rm::GetSurfaceMemoryInUse(rm::MemoryKind::Video), video) << "released surfaces give their memory back";
  // The same size fits again, so the release restored usable room and not just the reported
  // figure.
  EXPECT_TRUE(Make(dd.Get(), Offscreen(100, 100, rm::kCapsVideoMemory)));
}

TEST(Surfaces, GdiDrawsOnABackBufferOneContextAtATime) {
  auto dd = MakeDirectDraw();
  auto back = Make(dd.Get(), Offscreen(40, 30, rm::kCapsSystemMemory));
  HDC dc = nullptr, second = nullptr;
  ASSERT_TRUE(Succeeded(back->GetDC(&dc)));
  // The refusal must leave the first context usable, as the drawing below goes through it.
  EXPECT_EQ(back->GetDC(&second), rm::kAlreadyInitialized);
  {
    CDC cdc;
    cdc.Attach(dc);
    cdc.FillSolidRect(RECT{10, 10, 20, 15}, RGB(255, 0, 0));
    // Detached before cdc goes out of scope, because this context is ended by the surface's
    // ReleaseDC and not by the wrapper.
    cdc.Detach();
  }
  // A handle the surface did not give out is refused, and the real one stays open for the release
  // that follows.
  EXPECT_EQ(back->ReleaseDC(second), rm::kInvalidParams);
  ASSERT_TRUE(Succeeded(back->ReleaseDC(dc)));
  EXPECT_EQ(back->Image().pixel(10, 10), qRgb(255, 0, 0));
  // The rectangle runs to 20 and 15, so (19, 14) is the last pixel filled.
  EXPECT_EQ(back->Image().pixel(19, 14), qRgb(255, 0, 0));
  EXPECT_EQ(back->Image().pixel(20, 15), qRgb(0, 0, 0)) << "right and bottom edges are exclusive";
  rm::SurfaceDesc p;
  // A primary surface is described by its caps alone, without width or height.
  p.flags = rm::kDescCaps;
  p.caps = rm::kCapsPrimarySurface;
  auto primary = Make(dd.Get(), p);
  EXPECT_EQ(primary->GetDC(&dc), rm::kNotSupported);
}

// A window that shows what is copied to the primary surface for it.
class ShownWindow : public CWnd {
 public:
  // The size equals that of the back surface in the test below, so the copy is one to one and
  // pixel positions can be compared directly.
  ShownWindow() : presenter(this) {
    resize(40, 30);
    CreateHandle();
  }
  rm::WindowPresenter presenter;

 protected:
  // The window draws nothing itself; it shows what the presenter last received. Qt also comes
  // through here for grab().
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    presenter.Paint(p);
  }
};

TEST(Surfaces, ACopyToThePrimarySurfaceShowsInTheClippersWindow) {
  auto dd = MakeDirectDraw();
  // Declared before the surfaces and the clipper, so it is destroyed after them and the handle
  // given to the clipper stays valid for as long as they exist.
  ShownWindow window;
  window.show();
  rm::SurfaceDesc p;
  p.flags = rm::kDescCaps;
  p.caps = rm::kCapsPrimarySurface;
  auto primary = Make(dd.Get(), p);
  auto back = Make(dd.Get(), Offscreen(40, 30, rm::kCapsSystemMemory));
  back->Image().fill(qRgb(0, 0, 255));
  // One yellow pixel on blue, off the diagonal, so a shift or swapped axes would be noticed.
  back->Image().setPixel(3, 4, qRgb(255, 255, 0));
  EXPECT_EQ(primary->Blt(nullptr, back.Get(), nullptr, rm::kBltWait), rm::kNoSurface) << "no clipper, no window";
  rm::Clipper* c = nullptr;
  ASSERT_TRUE(Succeeded(dd->CreateClipper(0, &c)));
  auto clipper = rm::Ptr<rm::Clipper>::Adopt(c);
  clipper->SetHWnd(0, window.GetSafeHwnd());
  primary->SetClipper(clipper.Get());
  // The destination on the primary surface is in screen coordinates. For a window at (100, 50) it
  // spans 100 to 140 and 50 to 80, and source pixel (3, 4) still lands on the window's own (3, 4).
  const QPoint origin = window.mapToGlobal(QPoint(0, 0));
  RECT screen{origin.x(), origin.y(), origin.x() + 40, origin.y() + 30};
  RECT source{0, 0, 40, 30};
  ASSERT_TRUE(Succeeded(primary->Blt(&screen, back.Get(), &source, rm::kBltWait)));
  // First the picture held by the presenter, then the one painted by the window, which tells a
  // failed copy from a failed paint.
  EXPECT_EQ(window.presenter.Picture().pixel(3, 4), qRgb(255, 255, 0));
  const QImage shown = window.grab().toImage();
  EXPECT_EQ(shown.pixel(3, 4), qRgb(255, 255, 0));
  EXPECT_EQ(shown.pixel(20, 20), qRgb(0, 0, 255));
}

TEST(Surfaces, OffscreenCopiesScaleBetweenRectangles) {
  auto dd = MakeDirectDraw();
  auto a = Make(dd.Get(), Offscreen(4, 4, rm::kCapsSystemMemory));
  auto b = Make(dd.Get(), Offscreen(8, 8, rm::kCapsSystemMemory));
  a->Image().fill(qRgb(0, 255, 0));
  // The lower right quarter of b. A null source rectangle means all of a, so (5, 5) turns green
  // and (1, 1) keeps the black of a new surface.
  RECT to{4, 4, 8, 8};
  ASSERT_TRUE(Succeeded(b->Blt(&to, a.Get(), nullptr, 0)));
  EXPECT_EQ(b->Image().pixel(5, 5), qRgb(0, 255, 0));
  EXPECT_EQ(b->Image().pixel(1, 1), qRgb(0, 0, 0));
}

}  // namespace
