// The named-day ticker: its texts, colours by kind, its speed on the system
// tick, the items leaving on the left and the refill.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/Cp932.h"
#include "platform/Timing.h"
#include "view3d/MarqueeTicker.h"

namespace {

constexpr int kW = 1600, kH = 120;
// With 1600 by 120 this is left 100, top 30, right 1200, bottom 120, a strip 1100 pixels wide. The
// tests work out their tick jumps from that width, so it has to agree with the clip that Draw
// derives from the same two sizes.
constexpr RECT kClip{kW / 16, kH / 4, kW - kW / 4, kH};
constexpr COLORREF kHoliday = RGB(255, 0, 0), kMyday = RGB(0, 255, 0);

// The name goes in as UTF-8 and is stored in code page 932, which is why expected texts pass
// through the same conversion. The month is fixed because the item text shows the day alone. The
// caller owns the item until it hands the pointer to a list.
std::unique_ptr<AnivDayItem> Item(int day, const char* utf8Name, int holiday, int myday) {
  auto item = std::make_unique<AnivDayItem>();
  item->month = 5;
  item->day = day;
  item->dispName = cp932::FromUtf8(utf8Name);
  item->isNationalHoliday = holiday;
  item->isMyAniversary = myday;
  return item;
}

// Time stands still here unless a test adds to now, so each scroll distance can be worked out
// exactly.
class Ticker : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda holds this, so TearDown must remove it before the fixture is destroyed, or a
    // later tick query would read a dead object.
    SetTickCountSourceForTesting([this] { return now; });
    image = QImage(kW, kH, QImage::Format_RGB32);
    ticker.SetColors(kHoliday, kMyday);
  }
  void TearDown() override { SetTickCountSourceForTesting(nullptr); }
  // One frame at the current tick on a fresh black image.
  void Frame() {
    // Without the refill, text from earlier frames would still be counted.
    image.fill(Qt::black);
    HDC hdc = CreateImageDC(&image);
    CDC dc;
    dc.Attach(hdc);
    // White is the colour left for items that are neither holiday nor personal day. The
    // transparent mode keeps text backgrounds black, so glyph pixels alone are counted.
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    ticker.Draw(&dc, kW, kH);
    // The handle is taken back before DeleteDC, because a CDC still holding it would delete it a
    // second time when it goes out of scope.
    dc.Detach();
    DeleteDC(hdc);
  }
  // Counts exact matches in columns left up to but not including right, clamped to the image.
  // Blended edge pixels do not match and are left out.
  int CountColor(QRgb color, int left, int right) const {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = std::max(0, left); x < std::min(kW, right); ++x)
        if (image.pixel(x, y) == color) ++n;
    return n;
  }

  DWORD now = 100000;
  QImage image;
  CMarqueeTicker ticker;
};

TEST_F(Ticker, TheTextOfAnItem) {
  EXPECT_EQ(CMarqueeTicker::ItemText(*Item(3, "憲法記念日", 1, 0)), cp932::FromUtf8("3日:憲法記念日    "));
  EXPECT_EQ(CMarqueeTicker::ItemText(*Item(29, "", 0, 1)), cp932::FromUtf8("29日:    "));
}

TEST_F(Ticker, SpeedFromTheSettingAndWholePixelsPerStep) {
  // In these cases the milliseconds per pixel are 75 minus the speed. At speed 60 a 40 ms frame
  // gives 40 / 15 = 2 pixels and three frames give 6; carrying the remainders over would give 120
  // / 15 = 8.
  struct Case {
    int speed;
    int msPerPixel;
    DWORD frameMs;
    int pixelsAfterThreeFrames;
  } cases[] = {
      {60, 15, 40, 6},  // 2 pixels a frame, the remaining 10 ms dropped
      {5, 70, 40, 1},   // the time adds up until a whole pixel has passed
      {70, 5, 16, 9},
      {75, 0, 25, 6},  // none per pixel: 10 ms
  };
  for (const Case& c : cases) {
    // A new ticker for each case starts at offset 0 again, although now runs on from the case
    // before.
    CMarqueeTicker t;
    t.SetStreamSpeed(c.speed);
    EXPECT_EQ(t.GetMsPerPixel(), c.msPerPixel) << c.speed;
    QImage img(kW, kH, QImage::Format_RGB32);
    for (int frame = 0; frame < 4; ++frame) {
      // The first draw only sets the starting tick, so four draws make three timed steps.
      if (frame) now += c.frameMs;
      HDC hdc = CreateImageDC(&img);
      CDC dc;
      dc.Attach(hdc);
      t.Draw(&dc, kW, kH);
      dc.Detach();
      DeleteDC(hdc);
    }
    EXPECT_EQ(t.GetOffset(), -c.pixelsAfterThreeFrames) << "speed " << c.speed;
  }
}

TEST_F(Ticker, ColoursByKindAHolidayFirst) {
  ticker.SetStreamSpeed(74);  // 1 ms per pixel
  CMarqueeItemList& days = ticker.GetDaySortedList();
  days.AddTail(Item(1, "ついたち", 0, 0));
  days.AddTail(Item(3, "祝日", 1, 0));
  days.AddTail(Item(5, "記念日", 0, 1));
  days.AddTail(Item(7, "両方", 1, 1));
  ticker.RebuildMarquee();
  ASSERT_EQ(ticker.GetQueue().GetCount(), 4);
  Frame();
  EXPECT_EQ(CountColor(qRgb(255, 255, 255), 0, kW), 0) << "the first frame starts at the right edge of the clip";
  // 1080 ms at 1 ms per pixel bring the head from x = 1200 to x = 120, which is 20 pixels inside
  // the clip.
  now += kClip.right - kClip.left - 20;  // the queue's head moves in near the left edge
  Frame();
  Frame();
  const int white = CountColor(qRgb(255, 255, 255), 0, kW);
  const int red = CountColor(qRgb(255, 0, 0), 0, kW);
  const int green = CountColor(qRgb(0, 255, 0), 0, kW);
  EXPECT_GT(white, 0);
  EXPECT_GT(red, 0);
  EXPECT_GT(green, 0);
  // Along the line: white, then red, then green, then red again (holiday wins).
  auto firstColumn = [&](QRgb color, int from) {
    for (int x = from; x < kW; ++x)
      for (int y = 0; y < kH; ++y)
        if (image.pixel(x, y) == color) return x;
    return kW;
  };
  // Returns -1 when the colour is missing, while firstColumn returns kW, so an absent colour
  // cannot pass as a position in the image.
  auto lastColumn = [&](QRgb color, int before) {
    for (int x = before - 1; x >= 0; --x)
      for (int y = 0; y < kH; ++y)
        if (image.pixel(x, y) == color) return x;
    return -1;
  };
  const int whiteStart = firstColumn(qRgb(255, 255, 255), 0);
  const int redStart = firstColumn(qRgb(255, 0, 0), 0);
  const int greenStart = firstColumn(qRgb(0, 255, 0), 0);
  // Starting at the first green column skips the red of the second item, so this red must come
  // from the item that is both.
  const int secondRed = firstColumn(qRgb(255, 0, 0), greenStart);
  EXPECT_LT(whiteStart, redStart);
  EXPECT_LT(redStart, greenStart);
  EXPECT_LT(greenStart, secondRed) << "the item that is both is in the holiday colour";
  EXPECT_GT(lastColumn(qRgb(0, 255, 0), kW), greenStart);
  for (int y = 0; y < kClip.top; ++y)
    for (int x = 0; x < kW; ++x) ASSERT_EQ(image.pixel(x, y), qRgb(0, 0, 0)) << "nothing above the clip";
}

TEST_F(Ticker, ItemsLeaveOnTheLeftAndTheQueueRefills) {
  ticker.SetStreamSpeed(74);
  ticker.GetDaySortedList().AddTail(Item(3, "祝日", 1, 0));
  ticker.GetDaySortedList().AddTail(Item(5, "記念日", 0, 1));
  ticker.RebuildMarquee();
  Frame();
  const int clipWidth = kClip.right - kClip.left;
  // Far enough for the first item to be wholly left of the clip.
  now += clipWidth + 400;
  // The line's start is now 1500 pixels left of the right edge, 400 beyond the left one. That is
  // more than the first text's width but not enough to remove the second item too.
  Frame();
  EXPECT_EQ(ticker.GetQueue().GetCount(), 1) << "the first item went";
  EXPECT_EQ(ticker.GetQueue().GetHead().day, 5);
  const int offset = ticker.GetOffset();
  // Adding the removed item's width keeps the remaining text where it was on screen instead of
  // letting it jump left.
  EXPECT_GT(offset, -(clipWidth + 400)) << "the offset grew by its width";
  now += clipWidth + 800;
  Frame();
  EXPECT_TRUE(ticker.GetQueue().IsEmpty());
  // Emptying the queue and refilling it take two frames. No time passes between them, so the
  // offset of 0 comes from the refill alone.
  Frame();
  EXPECT_EQ(ticker.GetOffset(), 0) << "the refill starts again at the right edge";
  EXPECT_EQ(ticker.GetQueue().GetCount(), 2);
  EXPECT_EQ(ticker.GetDaySortedList().GetCount(), 2) << "the sorted list stays";
}

TEST_F(Ticker, AnEmptyTickerRefillsEmptyEachTimeItHasRunAcrossTheClip) {
  ticker.SetStreamSpeed(74);
  const int clipWidth = kClip.right - kClip.left;
  Frame();
  now += clipWidth;
  Frame();
  EXPECT_EQ(ticker.GetOffset(), -clipWidth) << "not yet past the left edge";
  // At -1100 the offset is still on the edge; one more millisecond takes it to -1101 and triggers
  // the refill, which here finds no days to copy.
  now += 1;
  Frame();
  EXPECT_EQ(ticker.GetOffset(), 0);
  EXPECT_TRUE(ticker.GetQueue().IsEmpty());
  EXPECT_EQ(CountColor(qRgb(255, 255, 255), 0, kW), 0);
  ticker.GetDaySortedList().AddTail(Item(1, "x", 0, 0));
  ticker.Clear();
  EXPECT_TRUE(ticker.GetDaySortedList().IsEmpty());
}

}  // namespace
