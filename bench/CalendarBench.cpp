// Frame rates of the real calendar window at 800 x 600, side by side in one run:
// December 2026 laid out over its background picture, with the frame-rate text
// and a running ticker of named days.
//
//   fps-settled             once the month has settled, drawing what changed
//   fps-settled-full        the same, drawing every frame in full
//   settled-full-frames     the share of settled frames the engine drew in full
//                           (the settled glyphs tumble in step with their
//                           leader, so every glyph changes every frame)
//   fps-month-change        the frames after a change of year and month, every
//                           day glyph flying to a new slot, the calendar turning
//   fps-month-change-full   the same, drawing every frame in full
//   fps-minimal             the triangles of the settled month from one static
//                           vertex buffer of a bare GL program, with depth test,
//                           lighting and read-back: the limit of plain OpenGL
//   settled-of-minimal      fps-settled as a share of fps-minimal
//   month-change-of-minimal fps-month-change as a share of fps-minimal
//   month-change-render-of-minimal
//                           the same for the device's drawing and read-back
//                           alone, without the scene's logic, the overlay and
//                           showing the frame, which the bare program does not do
//   tick-cpu-*              the CPU time of one Tick of a window without a
//                           device (all the scene's logic, nothing rendered)
//   window-fps-settled-read-back
//                           the settled month in the X window the old way: each
//                           frame read back into an image and painted by Qt
//   window-*                the same frame rates and shares in real X windows
//                           (the display of DISPLAY, else an Xvfb of its own),
//                           as the calendar shows its frames there by default:
//                           for a software rasteriser, the stripes read into
//                           memory shared with the X server and put into the
//                           window. Each variant's run ends once the X server
//                           has taken its last picture. The bare program runs
//                           in windows of its own, both ways: swapping an EGL
//                           window surface (window-fps-minimal) and through
//                           shared memory (window-fps-minimal-shared);
//                           *-minimal-picture, *-minimal-shared-picture: the
//                           bare program also lays the month's picture under
//                           the triangles, as the calendar does
//   window-surface-*        the calendar's frames through an EGL window surface,
//                           swapped (LUMI_GL_WINDOW=1; a GPU's default)
//
//   bench-calendar [--frames N] [--rounds N] [--png FILE (the settled month as shown)]
//   (--in-window shared|surface: the window run alone, on the X display it is
//   started on)
//
// Every run uses fresh settings (its own settings folder), the same months, the
// same picture and the same clock, and a fixed number of frames per round; the
// variants take turns round by round, and the figures are medians over the rounds.
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/render3d/GlMinimal.h"
#include "core/ProfileNames.h"
#include "platform/Timing.h"
#include "platform/rm/Frame.h"
#include "view3d/Calendar3DWnd.h"
#include "platform/rm/WindowPresenter.h"
#include "view3d/D3DRenderer.h"
#include "view3d/DirectDrawWindow.h"
#include "view3d/SceneRig.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 800, kHeight = 600;
constexpr DWORD kFrameMs = 16;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

std::time_t LocalNoon(int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// The named days of December as the database would answer them.
std::unique_ptr<CMarqueeItemList> NamedDays() {
  auto list = std::make_unique<CMarqueeItemList>();
  const struct {
    int day;
    const char* name;
    int national, mine;
  } days[] = {{23, "Holiday", 1, 0}, {25, "Anniversary", 0, 1}, {31, "New Year's Eve", 0, 1}, {1, "First", 0, 1}};
  for (const auto& d : days) {
    auto item = std::make_unique<AnivDayItem>();
    item->month = 12;
    item->day = d.day;
    item->dispName = d.name;
    item->isNationalHoliday = d.national;
    item->isMyAniversary = d.mine;
    list->AddTail(std::move(item));
  }
  return list;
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

// The calendar window with its device in reach, so that the benchmark can
// switch between drawing what changed and drawing everything.
class BenchCalendar : public CCalendar3DWnd {
 public:
  // The settled month as shown: the back buffer, read back when need be.
  QImage Picture() const { return GetDirectDrawWindow()->GetBackBuffer()->GetInterface()->Image().copy(); }
  bool ShowsThroughGl() const { return rm::WindowPresenter::For(this)->ShowsThroughGl(); }
  // Off: every frame is read back into an image and painted by Qt, as before.
  void SetThroughGl(bool on) { rm::WindowPresenter::For(this)->SetThroughGlForTesting(on); }
  rm::Device* Device() {
    CD3DRenderer* renderer = GetRenderer();
    return renderer ? renderer->GetDevice()->GetInterface() : nullptr;
  }
};

// Lays out December 2026 and lets it settle: coloured, named days, picture.
void Prepare(CCalendar3DWnd& view) {
  view.SetNamedDayRequestForTesting([](HWND, int, int) {});
  view.SetMeshDetail(0.05f);  // the default detail index 3
  view.SetFpsText("60.0 fps");
  view.SetYearMonth(2026, 12);
  for (int i = 0; i < 50; ++i) view.Tick(kFrameMs);
  view.FinishPictureLoadsForTesting();
  view.SetMarqueeItems(NamedDays());
  // The glyphs of the first layout appear at their slots; the spin is over.
  for (int i = 0; i < 150; ++i) view.Tick(kFrameMs);
}

struct Round {
  double fps = 0;        // whole frames: the scene's step, rendering, overlay, showing
  double renderFps = 0;  // the device's drawing and read-back alone
  double fullShare = 0;  // of the frames, those drawn in full (0 to 1)
};

// Waits until the X server has taken every picture sent so far, so that no
// variant leaves its pictures for the next one to wait for.
void SyncWindowSystem() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Frames per second over a fixed number of frames.
Round Measure(BenchCalendar& view, int frames, bool partial) {
  rm::Device* device = view.Device();
  device->SetPartialRedraw(partial);
  double renderMs = 0;
  int full = 0;
  const auto start = Clock::now();
  for (int i = 0; i < frames; ++i) {
    view.Tick(kFrameMs);
    renderMs += device->LastDrawMs() + device->LastReadMs();
    full += device->LastUpdateFull() ? 1 : 0;
    QCoreApplication::processEvents();  // the window shows each frame
  }
  SyncWindowSystem();
  const double s = std::chrono::duration<double>(Clock::now() - start).count();
  Round r;
  r.fps = s > 0 ? frames / s : 0.0;
  r.renderFps = renderMs > 0 ? 1000.0 * frames / renderMs : 0.0;
  r.fullShare = static_cast<double>(full) / frames;
  return r;
}

// The bare GL program's frames per second. In a window, over the whole run
// until the X server has taken the last picture.
double MinimalFps(bench::GlMinimal& minimal, int frames, bool inWindow) {
  for (int i = 0; i < 10; ++i) minimal.Frame();
  SyncWindowSystem();
  double ms = 0;
  const auto start = Clock::now();
  for (int i = 0; i < frames; ++i) ms += minimal.Frame();
  SyncWindowSystem();
  if (inWindow) ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return ms > 0 ? 1000.0 * frames / ms : 0.0;
}

// Microseconds of CPU time per Tick.
double TickCpuUs(CCalendar3DWnd& view, int frames) {
  const std::clock_t start = std::clock();
  for (int i = 0; i < frames; ++i) view.Tick(kFrameMs);
  return 1e6 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC / frames;
}

void Fail(const char* what) {
  std::fprintf(stderr, "bench-calendar: %s\n", what);
  std::exit(1);
}

// Runs this program again on a real X display in window mode and passes on its
// lines: the display of DISPLAY, else an Xvfb of its own (-displayfd picks a
// free number). Nothing is printed when neither is there.
void RunInWindows(const char* self, int frames, int rounds) {
  QProcess server;
  QString display = QString::fromLocal8Bit(qgetenv("DISPLAY"));
  if (display.isEmpty()) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
      std::fprintf(stderr, "bench-calendar: no DISPLAY and no Xvfb: no window figures\n");
      return;
    }
    // Room for the calendar and the bare programs side by side.
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("4200x700x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
    QByteArray number;
    if (server.waitForStarted(10000))
      while (!number.contains('\n') && server.waitForReadyRead(10000)) number += server.readAllStandardOutput();
    number = number.trimmed();
    if (number.isEmpty()) {
      std::fprintf(stderr, "bench-calendar: Xvfb gave no display: no window figures\n");
      return;
    }
    display = QStringLiteral(":") + QString::fromLatin1(number);
  }
  // The default way, then through a window surface for any device, software too.
  for (const char* way : {"shared", "surface"}) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (std::string(way) == "surface")
      env.insert(QStringLiteral("LUMI_GL_WINDOW"), QStringLiteral("1"));
    else
      env.remove(QStringLiteral("LUMI_GL_WINDOW"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromLocal8Bit(self),
                {QStringLiteral("--in-window"), QString::fromLatin1(way), QStringLiteral("--frames"),
                 QString::number(frames), QStringLiteral("--rounds"), QString::number(rounds)});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
      std::fprintf(stderr, "bench-calendar: the window run (%s) failed\n", way);
    std::fputs(child.readAllStandardOutput().constData(), stdout);
    std::fflush(stdout);
  }
  if (server.state() != QProcess::NotRunning) {
    server.terminate();
    server.waitForFinished(5000);
  }
}

// A window of the X server for the bare program, beside the calendar's.
class BareWindow : public QWindow {
 public:
  BareWindow() {
    static int made = 0;
    setGeometry((kWidth + 20) * ++made, 0, kWidth, kHeight);
    show();
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int frames = 120;  // after a month change: the year's turn takes 113 frames of 16 ms
  int rounds = 5;
  std::string png;
  bool inWindow = false;  // the run in windows of a real X display
  std::string way;        // and how the calendar shows its frames there
  for (int i = 1; i < argc; ++i) {
    if (i + 1 >= argc)
      break;
    else if (std::string(argv[i]) == "--in-window")
      inWindow = true, way = argv[++i];
    else if (std::string(argv[i]) == "--frames")
      frames = std::max(1, std::atoi(argv[++i]));
    else if (std::string(argv[i]) == "--rounds")
      rounds = std::max(1, std::atoi(argv[++i]));
    else if (std::string(argv[i]) == "--png")
      png = argv[++i];
  }
  // Settings and locks of its own, so every run starts from the same settings.
  QTemporaryDir root(QDir::tempPath() + "/bench-calendar-XXXXXX");
  if (!root.isValid()) Fail("no temporary folder");
  QDir(root.path()).mkpath("config");
  QDir(root.path()).mkpath("runtime");
  QFile::setPermissions(root.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  setenv("XDG_CONFIG_HOME", (root.path() + "/config").toUtf8().constData(), 1);
  setenv("XDG_RUNTIME_DIR", (root.path() + "/runtime").toUtf8().constData(), 1);
  QApplication app(argc, argv);
  SetCurrentTimeSourceForTesting([] { return LocalNoon(2026, 12, 16); });  // today blinks
  TheProfileNames().SetNoImage(1);
  TheProfileNames().SetImageFile(6, "image05");

  Host host;
  host.move(0, 0);
  BenchCalendar view;
  if (!view.CreateFromPlaceholder(&host, 2001)) Fail("no window");
  host.show();
  QCoreApplication::processEvents();
  if (!view.IsReady() || !view.Device()) Fail("no 3D device");
  const bool partialAtStart = view.Device()->GetPartialRedraw();
  Prepare(view);
  if (!view.GetPicture()) Fail("no background picture");

  if (!png.empty()) view.Picture().save(QString::fromLocal8Bit(png.c_str()));

  // The bare program draws the settled month's triangles as they stand now,
  // off screen or, in the window run, straight into a window of its own.
  const rm::Frame* scene = view.GetRig()->GetObjectFrame()->GetInterface();
  while (scene->GetParent().Get()) scene = scene->GetParent().Get();
  // The month's picture, scaled as the engine scales it, for the bare
  // programs that lay it under the triangles as the calendar does.
  const QImage picture = view.GetPicture()
                             ->GetInterface()
                             ->Image()
                             .scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
  struct Bare {
    const char* name;
    bool picture;
    bench::GlMinimal gl;
    std::unique_ptr<BareWindow> window;
    std::vector<double> fps;
  };
  std::vector<std::unique_ptr<Bare>> bares;
  const auto addBare = [&](const char* name, bool withPicture) {
    bares.push_back(std::make_unique<Bare>());
    bares.back()->name = name;
    bares.back()->picture = withPicture;
  };
  if (!inWindow) {
    addBare("minimal", false);
    addBare("minimal-picture", true);
  } else if (way == "shared") {
    addBare("minimal", false);
    addBare("minimal-picture", true);
    addBare("minimal-shared", false);
    addBare("minimal-shared-picture", true);
  }
  if (inWindow && !view.ShowsThroughGl()) Fail("the window does not show its frames without Qt");
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  const std::vector<float> triangles = bench::WorldTriangles(scene);
  for (auto& b : bares) {
    bool ok = false;
    if (!inWindow) {
      ok = b->gl.Start(kWidth, kHeight, triangles);
    } else {
      b->window = std::make_unique<BareWindow>();
      QCoreApplication::processEvents();
      ok = x11 && (std::string(b->name).find("shared") == std::string::npos
                       ? b->gl.StartInWindow(x11->display(), b->window->winId(), kWidth, kHeight, triangles)
                       : b->gl.StartShared(x11->connection(), b->window->winId(), kWidth, kHeight, triangles));
    }
    if (ok && b->picture) ok = b->gl.SetPicture(picture.constBits(), kWidth, kHeight);
    if (!ok) Fail("a bare GL program cannot start");
  }
  const auto measureBares = [&] {
    for (auto& b : bares) b->fps.push_back(MinimalFps(b->gl, frames, inWindow));
  };

  std::vector<double> settled, settledFull, settledFullShare, settledReadBack;
  const bool readBackToo = inWindow && way == "shared";
  for (int r = 0; r < rounds; ++r) {
    if (readBackToo) {
      view.SetThroughGl(false);
      settledReadBack.push_back(Measure(view, frames, true).fps);
      view.SetThroughGl(true);
    }
    const Round partial = Measure(view, frames, true), full = Measure(view, frames, false);
    settled.push_back(partial.fps);
    settledFullShare.push_back(partial.fullShare);
    settledFull.push_back(full.fps);
    measureBares();
  }
  // December 2026 begins on a Tuesday, December 2027 on a Wednesday: every day
  // glyph moves one place, and each change of year turns the calendar.
  std::vector<double> change, changeFull, changeRender;
  int year = 2026;
  for (int r = 0; r < rounds; ++r) {
    for (const bool partial : {true, false}) {
      year = year == 2026 ? 2027 : 2026;
      view.SetYearMonth(year, 12);
      const Round m = Measure(view, frames, partial);
      (partial ? change : changeFull).push_back(m.fps);
      if (partial) changeRender.push_back(m.renderFps);
    }
    measureBares();
  }
  view.Device()->SetPartialRedraw(partialAtStart);

  // The bare programs' figures and the calendar's shares of them.
  const auto printBares = [&](const char* prefix) {
    for (auto& b : bares) {
      const double median = Median(b->fps);
      std::printf("%sfps-%s: %.1f fps\n", prefix, b->name, median);
      if (median <= 0) continue;
      std::printf("%ssettled-of-%s: %.1f %%\n", prefix, b->name, 100.0 * Median(settled) / median);
      std::printf("%smonth-change-of-%s: %.1f %%\n", prefix, b->name, 100.0 * Median(change) / median);
    }
  };
  if (inWindow) {
    // The same figures with every frame shown in a window of the X server.
    const char* prefix = way == "shared" ? "window-" : "window-surface-";
    std::printf("%sfps-settled: %.1f fps\n", prefix, Median(settled));
    std::printf("%sfps-settled-full: %.1f fps\n", prefix, Median(settledFull));
    if (readBackToo) std::printf("%sfps-settled-read-back: %.1f fps\n", prefix, Median(settledReadBack));
    std::printf("%sfps-month-change: %.1f fps\n", prefix, Median(change));
    std::printf("%sfps-month-change-full: %.1f fps\n", prefix, Median(changeFull));
    printBares(prefix);
    SetCurrentTimeSourceForTesting(nullptr);
    return 0;
  }

  // The same scene's logic without a device.
  CCalendar3DWnd logicOnly;
  Prepare(logicOnly);
  std::vector<double> cpuSettled, cpuChange;
  for (int r = 0; r < rounds; ++r) cpuSettled.push_back(TickCpuUs(logicOnly, 10 * frames));
  for (int r = 0; r < rounds; ++r) {
    logicOnly.SetYearMonth(r % 2 == 0 ? 2027 : 2026, 12);
    cpuChange.push_back(TickCpuUs(logicOnly, frames));
  }

  std::printf("fps-settled: %.1f fps\n", Median(settled));
  std::printf("fps-settled-full: %.1f fps\n", Median(settledFull));
  std::printf("settled-full-frames: %.0f %%\n", 100.0 * Median(settledFullShare));
  std::printf("fps-month-change: %.1f fps\n", Median(change));
  std::printf("fps-month-change-full: %.1f fps\n", Median(changeFull));
  std::printf("triangles: %zu triangles\n", bares.front()->gl.Triangles());
  printBares("");
  // The device's drawing and read-back alone, without the scene's logic, the
  // overlay and showing the frame, which the bare program does not do.
  if (const double minimalMedian = Median(bares.front()->fps); minimalMedian > 0)
    std::printf("month-change-render-of-minimal: %.1f %%\n", 100.0 * Median(changeRender) / minimalMedian);
  std::printf("tick-cpu-settled: %.1f us\n", Median(cpuSettled));
  std::printf("tick-cpu-month-change: %.1f us\n", Median(cpuChange));
  SetCurrentTimeSourceForTesting(nullptr);
  std::fflush(stdout);
  RunInWindows(argv[0], frames, rounds);
  return 0;
}
