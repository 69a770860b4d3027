// The calendar window on the real engine: the month change with its spin and its
// countdown, the day colours by mode with an injected clock, the named days, the
// background picture of each month pair loaded on a worker, and the month as it
// is rendered.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <cmath>
#include <ctime>
#include <vector>

#include "core/ProfileNames.h"
#include "platform/FsPath.h"
#include "platform/MessageBox.h"
#include "platform/NamedSemaphore.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Timing.h"
#include "view3d/Calendar3DWnd.h"
#include "view3d/D3DRenderer.h"
#include "view3d/DirectDrawWindow.h"
#include "view3d/SceneRig.h"
#include "tests/support/TestEnv.h"
#include "tests/support/ViewHost.h"
#include "tests/view3d/ViewTestScene.h"

namespace {

using lumitest::ViewHost;

// Lifts two accessors of the calendar to public, so tests can look at the rendered image and the
// renderer's background.
class TestCalendar : public CCalendar3DWnd {
 public:
  using CCalendar3DWnd::GetDirectDrawWindow;
  using CCalendar3DWnd::GetRenderer;
};

// One call of the named-day request, kept as it was made. Nothing answers it: tests hand in their
// lists through SetMarqueeItems.
struct Request {
  HWND to;
  int year, month;
};

class Calendar3DWnd : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageBoxHook([this](const MessageBoxCall& call) {
      boxes.push_back(call);
      // Boxes are answered with OK and kept, so that a test can check that none came up.
      return IDOK;
    });
    SetCurrentTimeSourceForTesting([this] { return today; });
    TheProfileNames().SetNoImage(0);  // no pictures unless a test asks for them
    view.SetNamedDayRequestForTesting([this](HWND to, int year, int month) {
      requests.push_back(Request{to, year, month});
    });
  }
  void TearDown() override {
    // The hooks outlive a single test unless taken back, and two of them point into this fixture.
    SetRandSourceForTesting(nullptr);
    SetCurrentTimeSourceForTesting(nullptr);
    SetMessageBoxHook(nullptr);
  }
  // One tick is one frame, 16 ms by default; the frame numbers in the tests are counts of these
  // calls since the last month change.
  void Ticks(int n, DWORD ms = 16) {
    for (int i = 0; i < n; ++i) view.Tick(ms);
  }
  // The glyphs of a day (settled or moving to their slots).
  std::vector<GlyphCell*> GlyphsOfDay(int day) { return GlyphsOfDay(view, day); }
  static std::vector<GlyphCell*> GlyphsOfDay(CCalendar3DWnd& calendar, int day) {
    std::vector<GlyphCell*> cells;
    for (const auto& cell : calendar.GetMonthGlyphs().GetPool().GetCells())
      if (cell->day == day) cells.push_back(cell.get());
    return cells;
  }
  // Looks at the first face only, which stands for the glyph when all its faces share a colour.
  static rm::Color ColorOf(const GlyphCell* cell) { return cell->builder->GetInterface()->GetFaceColor(0); }
  static void ExpectColor(const GlyphCell* cell, COLORREF c, const std::string& what) {
    const rm::Color got = ColorOf(cell);
    // A COLORREF holds red in its lowest byte, so 0x0000FF is red and 0xFF0000 blue; RgbOf gives
    // the parts as the engine's floating-point values.
    const DayRgb want = RgbOf(c);
    EXPECT_FLOAT_EQ(got.r, want.red) << what;
    EXPECT_FLOAT_EQ(got.g, want.green) << what;
    EXPECT_FLOAT_EQ(got.b, want.blue) << what;
  }

  std::time_t today = lumitest::LocalNoon(2026, 12, 16);  // a Wednesday
  std::vector<MessageBoxCall> boxes;
  std::vector<Request> requests;
  std::unique_ptr<ViewHost> host;  // outlives the view it holds
  TestCalendar view;
};

TEST_F(Calendar3DWnd, TheFirstMonthSpinsLeftAnEarlierYearRightAMonthNotAtAll) {
  // The direction follows from the year last shown: 2001/5 comes first (-1), 2001/6 stays in the
  // year (0), 2000/6 goes back (1), 2001/1 goes forward again (-1), and repeating it gives 0.
  struct Step {
    int year, month, spin;
  } steps[] = {{2001, 5, -1}, {2001, 6, 0}, {2000, 6, 1}, {2001, 1, -1}, {2001, 1, 0}};
  for (const Step& s : steps) {
    ASSERT_EQ(view.SetYearMonth(s.year, s.month), 1);
    EXPECT_EQ(view.GetYearSpin().GetSpin(), s.spin) << s.year << "/" << s.month;
    EXPECT_EQ(view.ShownYear(), s.year);
    EXPECT_FALSE(view.IsBusy());
    // The turn plays out: the scene moves only when drawn, so it is moved here.
    for (int i = 0; i < 400 && view.GetYearSpin().GetSpin() != 0; ++i) {
      // 400 rounds of 16 ms allow the turn 6.4 seconds at most, so a spin that does not stop fails
      // the check below instead of hanging the test.
      view.Tick(16);
      view.GetRig()->Move(16);
    }
    EXPECT_EQ(view.GetYearSpin().GetSpin(), 0);
  }
}

TEST_F(Calendar3DWnd, ARejectedMonthChangesNothing) {
  ASSERT_EQ(view.SetYearMonth(2026, 12), 1);
  // Moves the countdown off its starting value, so that a restart by a rejected month would show.
  Ticks(3);
  const int glyphs = view.GetMonthGlyphs().GetPool().GetCount();
  const int countdown = view.GetCountdown();
  // A year of five digits, one of two, and a month on either side of 1 to 12.
  for (auto [year, month] : {std::pair{10000, 1}, {99, 5}, {2026, 0}, {2026, 13}}) {
    EXPECT_EQ(view.SetYearMonth(year, month), 0);
    EXPECT_FALSE(view.IsBusy());
    EXPECT_EQ(view.ShownYear(), 2026);
    EXPECT_EQ(view.ShownMonth(), 12);
    EXPECT_EQ(view.GetCountdown(), countdown);
    EXPECT_EQ(view.GetMonthGlyphs().GetPool().GetCount(), glyphs);
  }
  EXPECT_EQ(view.GetObserved().monthsShown, 1);
}

TEST_F(Calendar3DWnd, TheCountdownColoursAsksAndLoadsInItsFramesAndRestartsWithAMonthChange) {
  TheProfileNames().SetColorModes(0, 0, 0, 0, 500);
  ASSERT_EQ(view.SetYearMonth(2026, 12), 1);
  EXPECT_EQ(view.GetCountdown(), 45);
  Ticks(19);
  ExpectColor(GlyphsOfDay(1).front(), 0xFFFFFF, "not coloured before the 20th frame");
  Ticks(1);
  ExpectColor(GlyphsOfDay(1).front(), DayColorSettings().normal, "coloured in the 20th frame");

  // A month change in the 30th frame starts again: December's request never goes.
  Ticks(10);
  ASSERT_EQ(view.SetYearMonth(2027, 1), 1);
  // A countdown still running from December would send its request 4 frames from here (30 + 4 =
  // 34); the restarted one needs 34 frames of its own.
  Ticks(33);
  EXPECT_TRUE(requests.empty());
  Ticks(1);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].year, 2027);
  EXPECT_EQ(requests[0].month, 1);
  EXPECT_EQ(requests[0].to, nullptr) << "no main window here";
  // The countdown stops at 0, and one month change sends one request, however long the view ticks
  // on.
  Ticks(100);
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_EQ(view.GetCountdown(), 0);
}

TEST_F(Calendar3DWnd, DayColoursByKindAndModeWithTodayBlinking) {
  DayColorSettings colors;
  colors.normal = 0x00C000;
  colors.saturday = 0xC00000;
  colors.sunday = 0x0000DF;
  colors.holiday = 0x4040FF;
  colors.myday = 0x00FFFF;
  colors.today = 0xFFFF00;
  TheProfileNames().SetColors(colors);
  struct Case {
    int normMode, blink;
  } cases[] = {{0, 1}, {0, 0}, {1, 0}, {2, 1}};
  for (const Case& c : cases) {
    // A fresh calendar for each case, so no colour from the case before can remain.
    TestCalendar calendar;
    TheProfileNames().SetColorModes(c.normMode, 0, 0, c.blink, 500);
    int drawn = 0;
    // Yields 0, 3, 6 and so on modulo 1000, no value twice within 1000 draws, so colours drawn one
    // after the other differ; `drawn` also tells whether the generator was used at all.
    SetRandSourceForTesting([&] { return 3 * (drawn++) % 1000; });
    ASSERT_EQ(calendar.SetYearMonth(2026, 12), 1);  // December 2026 begins on a Tuesday
    for (int i = 0; i < 20; ++i) calendar.Tick(16);
    SetRandSourceForTesting(nullptr);
    const std::string what = "mode " + std::to_string(c.normMode);
    for (const auto& cell : calendar.GetMonthGlyphs().GetPool().GetCells()) {
      if (cell->day <= 0) {
        ExpectColor(cell.get(), 0xFFFFFF, what + ": no day");
        continue;
      }
      // The 1st gives 2, a Tuesday; the 5th gives 6, a Saturday; the 6th gives 0, a Sunday.
      const int weekday = (cell->day + 1) % 7;  // 0 Sunday .. 6 Saturday
      const std::string day = what + ", day " + std::to_string(cell->day);
      // Today's colour takes precedence over that of its weekday, so it is tested first.
      if (cell->day == 16) {
        ExpectColor(cell.get(), colors.today, day);
        EXPECT_EQ(cell->blinkFlag, c.blink) << day;
      } else if (weekday == 0) {
        ExpectColor(cell.get(), colors.sunday, day);
      } else if (weekday == 6) {
        ExpectColor(cell.get(), colors.saturday, day);
      } else if (c.normMode == 0) {
        ExpectColor(cell.get(), colors.normal, day);
      } else {
        const rm::Color first = ColorOf(cell.get());
        EXPECT_LE(first.r, 1.0f);
        // Drawn from the runtime's generator: a colour of its own per glyph,
        // and in mode 1 per face.
        rm::MeshBuilder* builder = cell->builder->GetInterface();
        // Comparing two faces is enough: in mode 2 they match because the glyph has one colour, in
        // mode 1 each was drawn separately.
        const rm::Color last = builder->GetFaceColor(builder->GetFaceCount() - 1);
        const bool alike = first.r == last.r && first.g == last.g && first.b == last.b;
        EXPECT_EQ(alike, c.normMode != 1) << day;
      }
      if (cell->day != 16) {
        EXPECT_EQ(cell->blinkFlag, 0) << day;
      }
    }
    EXPECT_EQ(drawn > 0, c.normMode != 0) << what;
    EXPECT_EQ(calendar.GetMonthGlyphs().GetPool().GetBlinkPeriod(), 500);
  }
}

TEST_F(Calendar3DWnd, TodayIsMarkedOnlyInItsOwnMonth) {
  TheProfileNames().SetColorModes(0, 0, 0, 1, 500);
  // Each of these months has a 16th but misses today by a month or by a year either way, so a
  // comparison of the day alone, or of day and month, would be caught.
  for (auto [year, month] : {std::pair{2026, 11}, {2025, 12}, {2027, 12}}) {
    TestCalendar calendar;
    ASSERT_EQ(calendar.SetYearMonth(year, month), 1);
    for (int i = 0; i < 20; ++i) calendar.Tick(16);
    for (const auto& cell : calendar.GetMonthGlyphs().GetPool().GetCells()) {
      const rm::Color c = ColorOf(cell.get());
      const DayRgb todayColor = RgbOf(DayColorSettings().today);
      EXPECT_FALSE(c.r == todayColor.red && c.g == todayColor.green && c.b == todayColor.blue) << cell->day;
      EXPECT_EQ(cell->blinkFlag, 0);
    }
  }
}

// Today is the local date of the users' zone: just after midnight there it is
// still the day before in UTC, and just before midnight it is the same day.
TEST_F(Calendar3DWnd, TodaysMarkIsTheLocalDateJustAfterAndBeforeMidnight) {
  lumitest::ScopedTimeZone tokyo;
  DayColorSettings colors;
  colors.normal = 0x00C000;
  colors.saturday = 0xC00000;
  colors.sunday = 0x0000DF;
  colors.today = 0xFFFF00;
  TheProfileNames().SetColors(colors);
  TheProfileNames().SetColorModes(0, 0, 0, 1, 500);
  struct Case {
    std::time_t now;
    int year, month;
    int markedDay;  // 0: no day of the month is today
  } cases[] = {
      {lumitest::LocalTime(2027, 1, 1, 0, 5), 2027, 1, 1},
      {lumitest::LocalTime(2027, 1, 1, 0, 5), 2026, 12, 0},
      {lumitest::LocalTime(2026, 12, 16, 0, 0, 30), 2026, 12, 16},
      {lumitest::LocalTime(2026, 12, 31, 23, 55), 2026, 12, 31},
      {lumitest::LocalTime(2026, 12, 31, 23, 55), 2027, 1, 0},
  };
  for (const Case& c : cases) {
    today = c.now;
    TestCalendar calendar;
    ASSERT_EQ(calendar.SetYearMonth(c.year, c.month), 1);
    for (int i = 0; i < 20; ++i) calendar.Tick(16);
    const std::string what =
        std::to_string(c.year) + "/" + std::to_string(c.month) + " at " + std::to_string(static_cast<long long>(c.now));
    const DayRgb mark = RgbOf(colors.today);
    for (const auto& cell : calendar.GetMonthGlyphs().GetPool().GetCells()) {
      const rm::Color got = ColorOf(cell.get());
      const bool marked = got.r == mark.red && got.g == mark.green && got.b == mark.blue;
      EXPECT_EQ(marked, cell->day > 0 && cell->day == c.markedDay) << what << ", day " << cell->day;
      EXPECT_EQ(cell->blinkFlag != 0, marked) << what << ", day " << cell->day;
    }
  }
}

// The main window shows its month again every minute; that moves today's mark
// at local midnight in the users' zone.
TEST_F(Calendar3DWnd, ShowingTheMonthAgainMovesTodaysMarkAtLocalMidnight) {
  lumitest::ScopedTimeZone tokyo;
  TheProfileNames().SetColorModes(0, 0, 0, 1, 500);
  const auto markedDays = [this] {
    std::vector<int> days;
    for (const auto& cell : view.GetMonthGlyphs().GetPool().GetCells())
      if (cell->blinkFlag && (days.empty() || days.back() != cell->day)) days.push_back(cell->day);
    return days;
  };
  today = lumitest::LocalTime(2026, 12, 15, 23, 59, 30);
  ASSERT_EQ(view.SetYearMonth(2026, 12), 1);
  Ticks(20);
  EXPECT_EQ(markedDays(), std::vector<int>{15});
  today = lumitest::LocalTime(2026, 12, 16, 0, 0, 30);
  view.Refresh();
  Ticks(20);
  EXPECT_EQ(markedDays(), std::vector<int>{16});
  // The new year's first minute: December has no today any more.
  today = lumitest::LocalTime(2027, 1, 1, 0, 0, 30);
  view.Refresh();
  Ticks(20);
  EXPECT_EQ(markedDays(), std::vector<int>{});
}

std::unique_ptr<AnivDayItem> Named(int month, int day, const char* name, int national, int mine) {
  auto item = std::make_unique<AnivDayItem>();
  item->month = month;
  item->day = day;
  item->dispName = name;
  item->isNationalHoliday = national;
  item->isMyAniversary = mine;
  return item;
}

TEST_F(Calendar3DWnd, NamedDaysAreColouredByModeAndSortedByDayForTheTicker) {
  DayColorSettings colors;
  colors.holiday = 0x0000FF;
  colors.myday = 0x00FF00;
  TheProfileNames().SetColors(colors);
  // Mode 0 gives such days their own colour, mode 1 leaves them with that of the weekday.
  struct Case {
    int holidayMode, mydayMode;
    COLORREF holiday3, both3b, mine29;
  } cases[] = {
      {0, 0, 0x0000FF, 0x0000FF, 0x00FF00},
      {1, 0, 0, 0, 0x00FF00},  // 0: the weekday colour stays
      {0, 1, 0x0000FF, 0x0000FF, 0},
  };
  for (const Case& c : cases) {
    TestCalendar calendar;
    TheProfileNames().SetColorModes(0, c.holidayMode, c.mydayMode, 0, 500);
    ASSERT_EQ(calendar.SetYearMonth(2026, 3), 1);  // the 3rd a Tuesday, the 29th a Sunday, the 5th a Thursday
    // 40 frames pass both the weekday colouring (20) and the request (34), so the list arrives as
    // a reply would, over colours already set.
    for (int i = 0; i < 40; ++i) calendar.Tick(16);
    auto list = std::make_unique<CMarqueeItemList>();
    list->AddTail(Named(3, 29, "mine", 0, 1));
    list->AddTail(Named(3, 3, "holiday", 1, 0));
    list->AddTail(Named(2, 5, "last month's", 1, 0));  // a late reply: dropped
    list->AddTail(Named(3, 3, "both", 1, 1));
    calendar.SetMarqueeItems(std::move(list));
    const std::string what = "modes " + std::to_string(c.holidayMode) + std::to_string(c.mydayMode);
    const COLORREF normal = DayColorSettings().normal;
    // With holiday mode 1 the 3rd keeps its weekday colour although "both" is also an own day and
    // own days are coloured: the holiday flag decides.
    ExpectColor(GlyphsOfDay(calendar, 3).front(), c.holiday3 ? c.holiday3 : normal, what + ": the 3rd");
    ExpectColor(GlyphsOfDay(calendar, 29).front(), c.mine29 ? c.mine29 : DayColorSettings().sunday,
                what + ": the 29th");
    ExpectColor(GlyphsOfDay(calendar, 5).front(), normal, what + ": another month's day");
    // Sorted by day, the two items of the 3rd in their order; the ticker queue a copy.
    std::vector<std::string> sorted, queued;
    // The list was handed over with the 29th first. "holiday" and "both" share the 3rd and must
    // keep the order they came in.
    for (const AnivDayItem& item : calendar.GetDaySortedList()) sorted.push_back(item.dispName);
    for (const AnivDayItem& item : calendar.GetTickerQueue()) queued.push_back(item.dispName);
    EXPECT_EQ(sorted, (std::vector<std::string>{"holiday", "both", "mine"})) << what;
    EXPECT_EQ(queued, sorted) << what;
  }
}

TEST_F(Calendar3DWnd, AFailedNamedDayRequestEmptiesTheTickerAndColoursNothing) {
  ASSERT_EQ(view.SetYearMonth(2026, 3), 1);
  Ticks(40);
  auto list = std::make_unique<CMarqueeItemList>();
  list->AddTail(Named(3, 20, "equinox", 1, 0));
  view.SetMarqueeItems(std::move(list));
  ASSERT_EQ(view.GetTickerQueue().GetCount(), 1);
  // A null list is how a failed request is reported; the earlier entries must not stay in the
  // ticker.
  view.SetMarqueeItems(nullptr);
  EXPECT_EQ(view.GetTickerQueue().GetCount(), 0);
  EXPECT_EQ(view.GetDaySortedList().GetCount(), 0);
  EXPECT_EQ(view.GetObserved().namedDays, -1);
}

TEST_F(Calendar3DWnd, EachMonthPairHasItsPictureAndTheEndingDrawsOne) {
  TheProfileNames().SetNoImage(1);
  for (int n = 1; n <= 6; ++n) TheProfileNames().SetImageFile(n, "pair" + std::to_string(n));
  // Indexed by month, with entry 0 unused. Picture n serves months 2n - 1 and 2n, so March and
  // April get 2.
  const char* expected[13] = {nullptr, "pair1", "pair1", "pair2", "pair2", "pair3", "pair3",
                              "pair4", "pair4", "pair5", "pair5", "pair6", "pair6"};
  for (int month = 1; month <= 12; ++month) EXPECT_EQ(BackgroundNameForMonth(month), expected[month]) << month;
  // Month 0 draws one of two built-in pictures: 0 and 49 give image01, 50 gives image00, and 149
  // counts like 49.
  for (auto [drawn, name] : {std::pair{49, "image01"}, {50, "image00"}, {149, "image01"}, {0, "image01"}}) {
    // The init capture copies the value, as a structured binding cannot be captured by name before
    // C++20.
    SetRandSourceForTesting([d = drawn] { return d; });
    EXPECT_EQ(BackgroundNameForMonth(0), name) << drawn;
  }
  TheProfileNames().SetNoImage(0);
  EXPECT_EQ(BackgroundNameForMonth(3), "");
  EXPECT_EQ(BackgroundNameForMonth(0), "");
}

TEST_F(Calendar3DWnd, ThePictureIsLoadedInTheFortyFourthFrameAndOnlyWhenItsNameChanges) {
  TheProfileNames().SetNoImage(1);
  TheProfileNames().SetImageFile(2, "image01");  // the default: a built-in picture
  ASSERT_EQ(view.SetYearMonth(2026, 3), 1);
  Ticks(43);
  EXPECT_EQ(view.GetPictureName(), "");
  Ticks(1);
  EXPECT_EQ(view.GetPictureName(), "image01");
  // The load runs on a worker; without this wait the picture could still be missing when it is
  // read.
  view.FinishPictureLoadsForTesting();
  ASSERT_NE(view.GetPicture(), nullptr);
  // The id tells whether the texture object is still the same one; a reload would bring a new id.
  const std::uint64_t march = view.GetPicture()->GetInterface()->Id();

  // April shares March's picture; a refresh asks for nothing new.
  ASSERT_EQ(view.SetYearMonth(2026, 4), 1);
  Ticks(45);
  view.Refresh();
  Ticks(45);
  view.FinishPictureLoadsForTesting();
  EXPECT_EQ(view.GetPicture()->GetInterface()->Id(), march);

  // A name that is neither a resource nor a file: no picture, and the name is kept
  // so that it is not tried again.
  TheProfileNames().SetImageFile(3, "/nonexistent/picture.bmp");
  ASSERT_EQ(view.SetYearMonth(2026, 5), 1);
  Ticks(45);
  view.FinishPictureLoadsForTesting();
  EXPECT_EQ(view.GetPictureName(), "/nonexistent/picture.bmp");
  EXPECT_EQ(view.GetPicture(), nullptr);

  // Pictures switched off: the name becomes empty and the picture goes.
  TheProfileNames().SetImageFile(3, "image03");
  TheProfileNames().SetNoImage(0);
  ASSERT_EQ(view.SetYearMonth(2026, 1), 1);
  Ticks(45);
  view.FinishPictureLoadsForTesting();
  EXPECT_EQ(view.GetPictureName(), "");
  EXPECT_EQ(view.GetPicture(), nullptr);
}

TEST_F(Calendar3DWnd, APictureFileUnderAFolderOfAnyNameIsLoadedAndShown) {
  // The user's own picture, under a folder of Japanese text and a character CP932
  // lacks; the setting holds the system's (CP932) path of it.
  const std::string fsPath = lumitest::MakeNonCp932TempDir() + "/saturn.bmp";
  const auto bytes = FindResource("BITMAP", "IMAGE05");
  ASSERT_TRUE(bytes);
  lumitest::WriteFile(fsPath, std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  const std::string path = fsys::FromFsPath(fsPath);
  TheProfileNames().SetNoImage(1);
  TheProfileNames().SetImageFile(3, path);
  ASSERT_EQ(view.SetYearMonth(2026, 6), 1);
  Ticks(45);
  view.FinishPictureLoadsForTesting();
  EXPECT_EQ(view.GetPictureName(), path);
  ASSERT_NE(view.GetPicture(), nullptr);
  CDirect3DRMTexture saturn;
  ASSERT_TRUE(saturn.LoadFromResource("IMAGE05"));
  EXPECT_EQ(view.GetPicture()->GetInterface()->Image(), saturn.GetInterface()->Image());

  host = std::make_unique<ViewHost>(200, 150);
  ASSERT_TRUE(view.CreateFromPlaceholder(host.get(), 2001));
  host->show();
  QApplication::processEvents();
  ASSERT_TRUE(view.IsReady());
  EXPECT_EQ(view.GetRenderer()->GetInterface()->GetSceneBackgroundImage().Get(), view.GetPicture()->GetInterface());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Calendar3DWnd, TwoMonthChangesWithinTheCountdownAskOnlyForTheLatersPicture) {
  TheProfileNames().SetNoImage(1);
  TheProfileNames().SetImageFile(1, "image04");
  TheProfileNames().SetImageFile(6, "image05");
  ASSERT_EQ(view.SetYearMonth(2026, 12), 1);
  // 40 frames end before December's picture is due in the 44th, so image05 is not asked for, and
  // January then counts 44 of its own.
  Ticks(40);
  ASSERT_EQ(view.SetYearMonth(2027, 1), 1);
  Ticks(43);
  EXPECT_EQ(view.GetPictureName(), "");
  Ticks(1);
  EXPECT_EQ(view.GetPictureName(), "image04");
}

TEST_F(Calendar3DWnd, APictureLoadedWithoutADeviceIsShownOnceOneIsMadeAndAfterEachRebuild) {
  TheProfileNames().SetNoImage(1);
  ASSERT_EQ(view.SetYearMonth(2026, 1), 1);
  Ticks(45);
  view.FinishPictureLoadsForTesting();
  ASSERT_NE(view.GetPicture(), nullptr) << "kept while there is no renderer";
  host = std::make_unique<ViewHost>(200, 150);
  ASSERT_TRUE(view.CreateFromPlaceholder(host.get(), 2001));
  host->show();
  QApplication::processEvents();
  ASSERT_TRUE(view.IsReady());
  EXPECT_EQ(view.GetRenderer()->GetInterface()->GetSceneBackgroundImage().Get(), view.GetPicture()->GetInterface());
  view.resize(180, 140);
  QApplication::processEvents();
  ASSERT_TRUE(view.IsReady());
  EXPECT_EQ(view.GetRenderer()->GetInterface()->GetSceneBackgroundImage().Get(), view.GetPicture()->GetInterface());
  EXPECT_TRUE(boxes.empty());
}

TEST(BackgroundLoader, LoadersWorkOneAtATimeAndAClosedMailboxGetsNothing) {
  // Another holder of the semaphore keeps the loader waiting; closing the owner
  // then ends the wait without delivering.
  CNamedSemaphore held(CBackgroundLoader::kSemaphoreName);
  ASSERT_TRUE(held.TryAcquire());
  auto loader = std::make_unique<CBackgroundLoader>();
  loader->Start("image00");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(loader->TakeResults().empty()) << "waits for the semaphore";
  loader.reset();  // returns: the waiting loader gave up
  held.Release();

  CBackgroundLoader second;
  second.Start("image00");
  second.WaitForLoaders();
  // An empty name also delivers a result, a null one, so the receiver learns that there is no
  // picture to show.
  second.Start("");
  second.WaitForLoaders();
  auto results = second.TakeResults();
  ASSERT_EQ(results.size(), 2u) << "in the order delivered";
  EXPECT_NE(results[0], nullptr);
  EXPECT_EQ(results[1], nullptr) << "an empty name is no picture";

  // Loaders waiting together may get the semaphore in any order: whatever the
  // order, what was asked for last is the last result handed over.
  struct Batch {
    std::vector<std::string> names;
    bool lastIsPicture;
  } batches[] = {{{"image03", "", ""}, false}, {{"", "", "image07"}, true}, {{"image01", "image02", ""}, false}};
  for (const Batch& b : batches) {
    // Held again so that all three loaders queue up together and finish in an order the test
    // cannot foresee.
    ASSERT_TRUE(held.TryAcquire());
    for (const std::string& name : b.names) second.Start(name);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // all waiting
    held.Release();
    second.WaitForLoaders();
    results = second.TakeResults();
    ASSERT_FALSE(results.empty());
    // Fewer than three results are allowed, but not none. The last must belong to the last
    // request: null for {"image03", "", ""}, a picture for {"", "", "image07"}.
    ASSERT_LE(results.size(), 3u);
    EXPECT_EQ(results.back() != nullptr, b.lastIsPicture);
  }
  EXPECT_TRUE(CNamedSemaphore(CBackgroundLoader::kSemaphoreName).TryAcquire()) << "released after each load";
}

TEST_F(Calendar3DWnd, ADetailChangeRebuildsTheGlyphsOnlyWhenItDiffers) {
  ASSERT_EQ(view.SetYearMonth(2026, 12), 1);
  Ticks(2);
  // The cell survives a rebuild and just its mesh is replaced, so this pointer stays good and the
  // mesh's id shows each rebuild.
  GlyphCell* first = view.GetMonthGlyphs().GetPool().GetCells().front().get();
  const std::uint64_t before = first->builder->GetInterface()->Id();
  view.SetMeshDetail(0.0f);
  EXPECT_EQ(first->builder->GetInterface()->Id(), before);
  view.SetMeshDetail(0.5f);
  const std::uint64_t rebuilt = first->builder->GetInterface()->Id();
  EXPECT_NE(rebuilt, before);
  EXPECT_FLOAT_EQ(view.GetMonthGlyphs().GetDetail(), 0.5f);
  view.SetMeshDetail(0.5f);
  EXPECT_EQ(first->builder->GetInterface()->Id(), rebuilt);
  // A pick of that glyph names its day.
  EXPECT_EQ(view.DayFromPick(first->builder.get()), first->day);
  // A pick that hit no builder gives -1, which differs from the 0 of a glyph without a day.
  EXPECT_EQ(view.DayFromPick(nullptr), -1);
}

// Where the camera (at (0, 0, -55), a field of 0.5 on the larger side) shows a
// point of the plane z = 0.
QPoint OnScreen(double x, double y, int w, int h) {
  // 55 * 0.5 = 27.5 units reach from the centre to the edge of the larger side. At 320 by 240 that
  // is 160 / 27.5, about 5.82 pixels per unit, on both axes.
  const double scale = std::max(w, h) / 2.0 / 27.5;
  // Screen y grows downwards, so y is subtracted: at 320 by 240 the point (-22.5, 5) lands at (29,
  // 91).
  return QPoint(static_cast<int>(std::lround(w / 2.0 + x * scale)), static_cast<int>(std::lround(h / 2.0 - y * scale)));
}

// The screen point of a slot (the grid frame stands at (-22.5, 5, 0)).
QPoint SlotOnScreen(int link, int w, int h) {
  D3DVECTOR p;
  EXPECT_TRUE(glyphslots::PositionOf(link, p));
  return OnScreen(-22.5 + p.x, 5.0 + p.y, w, h);
}

enum class Hue { Red, Green, Blue, Other };
// A channel must exceed 80 and be more than twice each of the others, so moderate shading keeps a
// hue while white and grey fall to Other: (200, 90, 90) is red, (200, 110, 90) is not.
Hue HueOf(QRgb p) {
  const int r = qRed(p), g = qGreen(p), b = qBlue(p);
  if (r > 80 && g * 2 < r && b * 2 < r) return Hue::Red;
  if (g > 80 && r * 2 < g && b * 2 < g) return Hue::Green;
  if (b > 80 && r * 2 < b && g * 2 < b) return Hue::Blue;
  return Hue::Other;
}

TEST_F(Calendar3DWnd, TheRenderedMonthShowsEachDayWhereTheLayoutPutsItInItsColour) {
  constexpr int kW = 320, kH = 240;
  DayColorSettings colors;
  colors.normal = 0x00FF00;    // green
  colors.saturday = 0xFF0000;  // blue
  colors.sunday = 0xFF0000;
  colors.today = 0x0000FF;  // red
  TheProfileNames().SetColors(colors);
  TheProfileNames().SetColorModes(0, 0, 0, 0, 500);
  host = std::make_unique<ViewHost>(kW, kH);
  ASSERT_TRUE(view.CreateFromPlaceholder(host.get(), 2001));
  host->show();
  QApplication::processEvents();
  ASSERT_TRUE(view.IsReady());
  view.SetMeshDetail(0.2f);
  ASSERT_EQ(view.SetYearMonth(2026, 12), 1);
  Ticks(150);  // the year's turn is over, the days are coloured
  ASSERT_EQ(view.GetYearSpin().GetSpin(), 0);

  // Counted over several frames, as the glyphs tumble: pixels of each hue near
  // the slots of today (the 16th at day position 17), a Thursday (the 17th) and
  // a Saturday (the 19th), and today's red anywhere else.
  struct Box {
    QPoint centre;
    int counts[4] = {0, 0, 0, 0};
  };
  auto dayBox = [&](int position) {
    return Box{(SlotOnScreen(2 * position, kW, kH) + SlotOnScreen(2 * position + 1, kW, kH)) / 2};
  };
  Box todayBox = dayBox(17), thursday = dayBox(18), saturday = dayBox(20);
  // A day's two glyphs as they tumble; the next day stands 40 pixels away.
  const int halfWidth = 19, halfHeight = 14;
  int redElsewhere = 0;
  for (int frame = 0; frame < 12; ++frame) {
    Ticks(3);
    const QImage& image = view.GetDirectDrawWindow()->GetBackBuffer()->GetInterface()->Image();
    ASSERT_EQ(image.size(), QSize(kW, kH));
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const Hue hue = HueOf(image.pixel(x, y));
        bool inside = false;
        for (Box* box : {&todayBox, &thursday, &saturday})
          if (std::abs(x - box->centre.x()) <= halfWidth && std::abs(y - box->centre.y()) <= halfHeight) {
            ++box->counts[static_cast<int>(hue)];
            inside = box == &todayBox || inside;
          }
        if (hue == Hue::Red && !inside) ++redElsewhere;
      }
  }
  EXPECT_GT(todayBox.counts[static_cast<int>(Hue::Red)], 100);
  EXPECT_EQ(todayBox.counts[static_cast<int>(Hue::Green)], 0);
  EXPECT_GT(thursday.counts[static_cast<int>(Hue::Green)], 100);
  EXPECT_EQ(thursday.counts[static_cast<int>(Hue::Red)], 0);
  EXPECT_GT(saturday.counts[static_cast<int>(Hue::Blue)], 100);
  EXPECT_EQ(saturday.counts[static_cast<int>(Hue::Green)], 0);
  EXPECT_EQ(redElsewhere, 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Calendar3DWnd, AClickOnADayGlyphNamesThatDay) {
  constexpr int kW = 320, kH = 240;
  host = std::make_unique<ViewHost>(kW, kH);
  ASSERT_TRUE(view.CreateFromPlaceholder(host.get(), 2001));
  host->show();
  QApplication::processEvents();
  ASSERT_TRUE(view.IsReady());
  viewtest::Picks picks;
  view.SetPickCallback(&viewtest::Picks::Record, &picks);
  view.SetMeshDetail(0.2f);
  ASSERT_EQ(view.SetYearMonth(2026, 12), 1);
  Ticks(150);
  // The units glyph of the 16th (day position 17), the year's first digit, nothing.
  struct Case {
    QPoint at;
    int day;
  } cases[] = {{SlotOnScreen(35, kW, kH), 16}, {SlotOnScreen(74, kW, kH), 0}, {QPoint(5, 5), -2}};
  for (const Case& c : cases) {
    picks.picked.clear();
    // The glyphs tumble: a few frames give the click a face to hit.
    for (int attempt = 0; attempt < 20 && picks.picked.empty(); ++attempt) {
      Ticks(2);
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(c.at), view.mapToGlobal(QPointF(c.at)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&view, &press);
    }
    if (c.day == -2) {
      EXPECT_TRUE(picks.picked.empty());
      continue;
    }
    ASSERT_FALSE(picks.picked.empty()) << c.day;
    EXPECT_EQ(view.DayFromPick(picks.picked.front()), c.day);
  }
}

}  // namespace
