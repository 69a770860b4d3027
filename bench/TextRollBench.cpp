// The mail roll's text drawing, as the calendar window draws it after each frame:
// the roll font of the default settings, white on an 800 x 600 back buffer, the
// text rising through the roll rectangle (an eighth of the window in from each
// edge) two pixels per frame. Side by side in one run, round by round:
//
//   frame-short-kept          a short mail (4 header lines, 30 lines of 58
//                             characters), from kept layouts, drawing the rows in
//                             the rectangle
//   frame-short-anew          the same, every line laid out anew at every frame
//                             and drawn whole
//   frame-long-kept           a mail of one line of 100,000 characters (the same
//                             sentence over and over), its rows filling the
//                             rectangle
//   frame-long-anew           the same, laid out anew and drawn whole
//   long-of-short-kept        frame-long-kept as a multiple of frame-short-kept
//   long-of-short-anew        the same laid out anew
//   long-anew-of-kept         frame-long-anew as a multiple of frame-long-kept
//   layout-long-once          laying the long line out the first time (the first
//                             frame that shows it)
//
//   bench-textroll [--frames N] [--rounds N]
//
// Figures are medians over the rounds of each round's median frame time.
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Cp932.h"
#include "platform/gdi/Gdi.h"
#include "view3d/ScrollText.h"
#include "view3d/fonts/FontMaker.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 800, kHeight = 600;
constexpr RECT kRoll{kWidth / 8, kHeight / 8, kWidth - kWidth / 8, kHeight - kHeight / 8};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string Header() {
  return cp932::FromUtf8(
      "宛先    : you@example.jp\r\n送信元  : me@example.jp\r\n題名    : 長いお知らせ\r\n"
      "受信時刻: 2026/12/24 09:30\r\n\r\n");
}

std::string ShortMail() {
  std::string mail = Header();
  for (int i = 0; i < 30; ++i)
    mail += cp932::FromUtf8("本日の会議は予定どおり午後三時から第二会議室で行います。") + "\r\n";
  return mail;
}

// An ordinary quoted-printable mail joined into one line.
std::string LongMail() {
  std::string line;
  const std::string part = cp932::FromUtf8("お世話になっております。来週の打ち合わせの件でご連絡いたしました。") +
                           " see http://example.jp/a ";
  const qsizetype partChars = cp932::ToQString(part).size();
  for (qsizetype chars = 0; chars < 100000; chars += partChars) line += part;
  return Header() + line + "\r\n\r\n" + cp932::FromUtf8("以上です。") + "\r\n";
}

// One drawing of the roll on a fresh context, as the window's overlay does it.
void DrawRollFrame(QImage& image, CScrollText& roll, std::unique_ptr<CFont>& font) {
  HDC hdc = CreateImageDC(&image);
  CDC dc;
  dc.Attach(hdc);
  const COLORREF oldColor = dc.SetTextColor(RGB(255, 255, 255));
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  if (!font) font = GetFontMaker().CreateEndFont(&dc);
  CFont* oldFont = dc.SelectObject(font.get());
  roll.Draw(&dc, kRoll, FALSE);
  dc.SelectObject(oldFont);
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldColor);
  dc.Detach();
  DeleteDC(hdc);
}

// A roll of the text with its rows filling the rectangle: the short mail from its
// first line on; for the long mail, the long line has risen 20,000 pixels past
// the rectangle's top.
std::unique_ptr<CScrollText> RollOf(const std::string& text, bool longLine, QImage& image,
                                    std::unique_ptr<CFont>& font) {
  auto roll = std::make_unique<CScrollText>();
  roll->SetText(text);
  DrawRollFrame(image, *roll, font);
  if (!longLine) {
    roll->AdvancePixels(kRoll.bottom - kRoll.top);  // the first line at the top, the rest below
    return roll;
  }
  // The header lines rise out of the rectangle and are dropped, one per step.
  while (roll->GetCount() > 3) {
    roll->AdvancePixels(kRoll.bottom - kRoll.top);
    DrawRollFrame(image, *roll, font);
  }
  roll->AdvancePixels(20000);
  return roll;
}

// The median time of one frame: the roll drawn, then risen two pixels.
double FrameMs(const std::string& text, bool longLine, bool kept, int frames, QImage& image,
               std::unique_ptr<CFont>& font) {
  gdi::SetTextLayoutCacheForTesting(true);
  auto roll = RollOf(text, longLine, image, font);
  gdi::SetTextLayoutCacheForTesting(kept);
  std::vector<double> times;
  for (int f = 0; f < frames; ++f) {
    image.fill(Qt::black);
    const auto start = Clock::now();
    DrawRollFrame(image, *roll, font);
    times.push_back(Ms(Clock::now() - start));
    roll->AdvancePixels(2);
  }
  gdi::SetTextLayoutCacheForTesting(true);
  return Median(times);
}

double LayoutOnceMs(const std::string& text, QImage& image, std::unique_ptr<CFont>& font) {
  gdi::SetTextLayoutCacheForTesting(false);  // nothing kept
  gdi::SetTextLayoutCacheForTesting(true);
  CScrollText roll;
  roll.SetText(text.substr(Header().size()));  // the long line first
  const auto start = Clock::now();
  DrawRollFrame(image, roll, font);  // below the rectangle: measured, not drawn
  roll.AdvancePixels(kRoll.bottom - kRoll.top);
  DrawRollFrame(image, roll, font);
  return Ms(Clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 40, rounds = 5, anewLongFrames = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--frames")) frames = std::max(1, std::atoi(argv[i + 1]));
    if (!std::strcmp(argv[i], "--rounds")) rounds = std::max(1, std::atoi(argv[i + 1]));
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Fresh settings: the roll font of the defaults.
  QTemporaryDir settings;
  setenv("XDG_CONFIG_HOME", settings.path().toUtf8().constData(), 1);
  QApplication app(argc, argv);

  const std::string shortMail = ShortMail(), longMail = LongMail();
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  std::unique_ptr<CFont> font;
  std::vector<double> shortKept, shortAnew, longKept, longAnew, layoutOnce;
  for (int r = 0; r < rounds; ++r) {
    shortKept.push_back(FrameMs(shortMail, false, true, frames, image, font));
    shortAnew.push_back(FrameMs(shortMail, false, false, frames, image, font));
    longKept.push_back(FrameMs(longMail, true, true, frames, image, font));
    longAnew.push_back(FrameMs(longMail, true, false, std::min(frames, anewLongFrames), image, font));
    layoutOnce.push_back(LayoutOnceMs(longMail, image, font));
  }
  const double sk = Median(shortKept), sa = Median(shortAnew), lk = Median(longKept), la = Median(longAnew);
  std::printf("frame-short-kept: %.3f ms\n", sk);
  std::printf("frame-short-anew: %.3f ms\n", sa);
  std::printf("frame-long-kept: %.3f ms\n", lk);
  std::printf("frame-long-anew: %.3f ms\n", la);
  std::printf("long-of-short-kept: %.2f x\n", sk > 0 ? lk / sk : 0.0);
  std::printf("long-of-short-anew: %.2f x\n", sa > 0 ? la / sa : 0.0);
  std::printf("long-anew-of-kept: %.1f x\n", lk > 0 ? la / lk : 0.0);
  std::printf("layout-long-once: %.1f ms\n", Median(layoutOnce));
  return 0;
}
