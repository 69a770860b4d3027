// Frame rate of the real calendar window at 800 x 600: December 2026 laid out
// over its background picture, with the frame-rate text and a running ticker of
// named days, (a) once the month has settled and (b) in the frames after a change
// of year and month, with every day glyph flying to a new slot and the calendar
// turning; and the CPU time of one Tick of a window without a device (all the
// scene's logic, nothing rendered).
//
//   bench-calendar [--frames N] [--rounds N] [--png FILE (the settled month as shown)]
//
// Every run uses fresh settings (its own settings folder), the same months, the
// same picture and the same clock, and a fixed number of frames per round; the
// figures are medians over the rounds.
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/ProfileNames.h"
#include "platform/Timing.h"
#include "view3d/Calendar3DWnd.h"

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

// Frames per second over a fixed number of frames.
double Fps(CCalendar3DWnd& view, int frames) {
  const auto start = Clock::now();
  for (int i = 0; i < frames; ++i) {
    view.Tick(kFrameMs);
    QCoreApplication::processEvents();  // the window shows each frame
  }
  const double s = std::chrono::duration<double>(Clock::now() - start).count();
  return s > 0 ? frames / s : 0.0;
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

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int frames = 120;  // after a month change: the year's turn takes 113 frames of 16 ms
  int rounds = 5;
  std::string png;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--frames")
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
  CCalendar3DWnd view;
  if (!view.CreateFromPlaceholder(&host, 2001)) Fail("no window");
  host.show();
  QCoreApplication::processEvents();
  if (!view.IsReady()) Fail("no 3D device");
  Prepare(view);
  if (!view.GetPicture()) Fail("no background picture");

  if (!png.empty()) view.grab().save(QString::fromLocal8Bit(png.c_str()));

  std::vector<double> settled, change;
  for (int r = 0; r < rounds; ++r) settled.push_back(Fps(view, frames));
  // December 2026 begins on a Tuesday, December 2027 on a Wednesday: every day
  // glyph moves one place, and each change of year turns the calendar.
  for (int r = 0; r < rounds; ++r) {
    view.SetYearMonth(r % 2 == 0 ? 2027 : 2026, 12);
    change.push_back(Fps(view, frames));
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
  std::printf("fps-month-change: %.1f fps\n", Median(change));
  std::printf("tick-cpu-settled: %.1f us\n", Median(cpuSettled));
  std::printf("tick-cpu-month-change: %.1f us\n", Median(cpuChange));
  SetCurrentTimeSourceForTesting(nullptr);
  return 0;
}
