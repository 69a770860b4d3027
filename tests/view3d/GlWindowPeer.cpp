// The calendar view on a real X display, showing its frames straight through
// OpenGL, against the same frames read back and painted by Qt. Run by
// GlWindowX11Test with one check as its argument; prints what it found and
// exits with 0 when the check holds, 1 when not, 2 when it cannot run.
//
//   glwindow_peer same-picture | overlay | resize | default | read-back
// (LUMI_GL_WINDOW=1 in the environment: a window surface for any device; =0:
// every frame read back; unset: a software rasteriser's frames go through
// memory shared with the X server.)
#include <QApplication>
#include <QFrame>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "core/ProfileNames.h"
#include "platform/Timing.h"
#include "platform/rm/GlWindow.h"
#include "platform/rm/WindowPresenter.h"
#include "view3d/Calendar3DWnd.h"
#include "view3d/D3DRenderer.h"
#include "view3d/DirectDrawWindow.h"

namespace {

constexpr int kWidth = 400, kHeight = 300;

std::time_t LocalNoon(int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

class Host : public CWnd {
 public:
  Host() {
    resize(kWidth, kHeight);
    auto* placeholder = new QFrame(this);
    placeholder->setGeometry(0, 0, kWidth, kHeight);
    SetDlgItem(2001, placeholder);
    CreateHandle();
  }
};

class PeerView : public CCalendar3DWnd {
 public:
  rm::WindowPresenter& Presenter() const { return *rm::WindowPresenter::For(this); }
  // The back buffer's pixels, read back from the GPU when the frame is there.
  std::string DeviceName() const { return GetRenderer()->GetDevice()->GetInterface()->GetName(); }
  QImage BackBuffer() const { return GetDirectDrawWindow()->GetBackBuffer()->GetInterface()->Image().copy(); }
};

std::unique_ptr<CMarqueeItemList> NamedDays() {
  auto list = std::make_unique<CMarqueeItemList>();
  for (int day : {3, 23}) {
    auto item = std::make_unique<AnivDayItem>();
    item->month = 12;
    item->day = day;
    item->dispName = day == 23 ? "Holiday" : "Mine";
    item->isNationalHoliday = day == 23;
    item->isMyAniversary = day == 3;
    list->AddTail(std::move(item));
  }
  return list;
}

// The month laid out and settled, the frame-rate text and the ticker running.
void Prepare(PeerView& view) {
  view.SetNamedDayRequestForTesting([](HWND, int, int) {});
  view.SetMeshDetail(0.05f);
  view.SetFpsText("60.0 fps");
  view.SetYearMonth(2026, 12);
  for (int i = 0; i < 50; ++i) view.Tick(16);
  view.FinishPictureLoadsForTesting();
  view.SetMarqueeItems(NamedDays());
  for (int i = 0; i < 150; ++i) view.Tick(16);
  view.Tick(0);  // the settled glyphs take their leader's turn
}

struct Difference {
  long long pixels = 0;  // that differ at all
  int largest = 0;       // channel difference
  QRect where;
};

Difference Compare(const QImage& a, const QImage& b) {
  Difference d;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      const int m = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
      if (!m) continue;
      ++d.pixels;
      d.largest = std::max(d.largest, m);
      d.where |= QRect(x, y, 1, 1);
    }
  return d;
}

// One frame with the scene standing still, read back and painted by Qt.
QImage ReadBackFrame(PeerView& view) {
  view.Presenter().SetThroughGlForTesting(false);
  view.Tick(0);
  return view.BackBuffer();
}

// One frame with the scene standing still, shown through OpenGL; the window's
// pixels as they were swapped.
QImage ShownFrame(PeerView& view, rm::GlWindow** window = nullptr) {
  view.Presenter().SetThroughGlForTesting(true);
  view.Tick(0);  // makes the window's surface
  QImage shown;
  rm::GlWindow* gl = view.Presenter().GlWindowForTesting();
  if (!gl) return shown;
  gl->SetCaptureForTesting(&shown);
  view.Tick(0);
  gl->SetCaptureForTesting(nullptr);
  if (window) *window = gl;
  return shown;
}

// The window path's picture matches the read-back path's: the scene byte for
// byte, the GDI text within the rounding of blending it in two steps.
bool SamePicture(const QImage& shown, const QImage& old, const char* what) {
  if (shown.size() != old.size()) {
    std::printf("%s: the window shows %dx%d, the back buffer is %dx%d\n", what, shown.width(), shown.height(),
                old.width(), old.height());
    return false;
  }
  const Difference d = Compare(shown, old);
  std::printf("%s: %lld pixels differ, by at most %d, within (%d,%d %dx%d)\n", what, d.pixels, d.largest,
              d.where.x(), d.where.y(), d.where.width(), d.where.height());
  return d.largest <= 2;
}

int Run(const std::string& check) {
  Host host;
  host.move(0, 0);
  PeerView view;
  if (!view.CreateFromPlaceholder(&host, 2001)) return std::puts("no window"), 2;
  host.show();
  QCoreApplication::processEvents();
  if (!view.IsReady()) return std::puts("no 3D device"), 2;
  Prepare(view);

  if (check == "same-picture") {
    const QImage old = ReadBackFrame(view);
    const QImage shown = ShownFrame(view);
    if (shown.isNull()) return std::puts("the window does not show frames through OpenGL"), 1;
    bool ok = SamePicture(shown, old, "window against read-back");
    // Pixels asked for after the frame was shown come from the window's back buffer.
    ok = SamePicture(view.BackBuffer(), shown, "back buffer after the swap against the window") && ok;
    return ok ? 0 : 1;
  }
  if (check == "overlay") {
    const QRect corner(kWidth * 3 / 4, kHeight - 30, kWidth / 4, 30);  // the frame rate's place
    const QImage with = ShownFrame(view);
    view.SetNoFps(1);
    const QImage without = ShownFrame(view);
    if (with.isNull() || without.isNull()) return std::puts("the window does not show frames through OpenGL"), 1;
    const Difference d = Compare(with.copy(corner), without.copy(corner));
    std::printf("frame-rate text: %lld pixels of the corner change, by up to %d\n", d.pixels, d.largest);
    return d.pixels > 20 && d.largest > 100 ? 0 : 1;
  }
  if (check == "resize") {
    rm::GlWindow* window = nullptr;
    if (ShownFrame(view, &window).isNull()) return std::puts("the window does not show frames through OpenGL"), 1;
    const int made = window->SurfacesMade();
    const QSize larger(kWidth + 60, kHeight + 40);
    host.resize(larger);
    view.resize(larger);
    QCoreApplication::processEvents();
    rm::GlWindow* after = nullptr;
    const QImage shown = ShownFrame(view, &after);
    if (shown.isNull()) return std::puts("no frame through OpenGL after the resize"), 1;
    std::printf("surfaces made: %d before the resize, %d after\n", made, after->SurfacesMade());
    const bool rebuilt = after == window && after->SurfacesMade() == made + 1;
    const QImage old = ReadBackFrame(view);
    return SamePicture(shown, old, "after the resize") && shown.size() == larger && rebuilt ? 0 : 1;
  }
  if (check == "default") {
    // Without the choice in the environment, a software rasteriser's frames
    // go to the window through shared memory (3: a GPU draws here).
    if (view.DeviceName() != "Software") return std::printf("device %s\n", view.DeviceName().c_str()), 3;
    view.Tick(0);
    const rm::GlWindow* window = view.Presenter().GlWindowForTesting();
    std::printf("frames without Qt: %s, through shared memory: %s\n", window ? "yes" : "no",
                window && window->SharesImage() ? "yes" : "no");
    return window && window->SharesImage() ? 0 : 1;
  }
  if (check == "read-back") {
    view.Tick(0);
    const bool gl = view.Presenter().ShowsThroughGl();
    std::printf("frames without Qt: %s\n", gl ? "yes" : "no");
    return gl ? 1 : 0;
  }
  std::printf("unknown check %s\n", check.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    std::printf("not on X11 but on %s\n", qPrintable(QGuiApplication::platformName()));
    return 2;
  }
  if (argc < 2) return 2;
  SetTickCountSourceForTesting([] { return DWORD(100000); });  // the ticker stands still
  SetCurrentTimeSourceForTesting([] { return LocalNoon(2026, 12, 16); });
  TheProfileNames().SetNoImage(1);
  TheProfileNames().SetImageFile(6, "image05");
  const int result = Run(argv[1]);
  SetTickCountSourceForTesting(nullptr);
  SetCurrentTimeSourceForTesting(nullptr);
  return result;
}
