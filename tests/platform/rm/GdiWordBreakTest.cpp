// Word wrap of DrawText over CP932 text: lines break at blanks and between
// double-byte characters; a run without either is never split.
#include <gtest/gtest.h>

#include "platform/Cp932.h"
#include "platform/gdi/Gdi.h"

namespace {

class WordBreak : public ::testing::Test {
 protected:
  void SetUp() override {
    image = QImage(400, 200, QImage::Format_RGB32);
    image.fill(Qt::black);
    LOGFONT lf{};
    lf.lfHeight = -20;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    font.CreateFontIndirect(&lf);
    hdc = CreateImageDC(&image);
    dc.Attach(hdc);
    dc.SelectObject(&font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    line = tm.tmHeight;
  }
  void TearDown() override {
    dc.Detach();
    DeleteDC(hdc);
  }
  int Width(const char* utf8) const { return dc.GetTextExtent(cp932::FromUtf8(utf8)).cx; }
  // The number of lines the text takes in a box of that width.
  int Lines(const char* utf8, int width) {
    RECT r{0, 0, width, 0};
    return dc.DrawText(cp932::FromUtf8(utf8), &r, DT_CALCRECT | DT_WORDBREAK) / line;
  }

  QImage image;
  CFont font;
  HDC hdc = nullptr;
  CDC dc;
  int line = 0;
};

TEST_F(WordBreak, BlanksDoubleByteCharactersAndUnbreakableRuns) {
  struct Case {
    const char* text;
    int width;  // the box
    int lines;
  } cases[] = {
      {"alpha beta", Width("alpha beta"), 1},
      {"alpha beta", Width("alpha be"), 2},        // at the blank
      {"alphabeta", Width("alpha"), 1},            // no place to break: the run stays whole
      {"alpha betagamma", Width("alpha bet"), 2},  // the long word goes whole to its own line
      {"日本語日本語", Width("日本"), 3},          // between double-byte characters
      {"日本語日本語", Width("日本語") + 1, 2},
      {"祝日alpha", Width("祝日al"), 2},  // before the single-byte run that follows
      {"abc 記念日です", Width("abc 記念"), 2},
      {"ｱｲｳｴｵｶｷｸ", Width("ｱｲ"), 1},  // single-byte katakana are a run too
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.text << " in " << c.width;
}

TEST_F(WordBreak, WrappedLinesStayInsideTheBoxUnlessARunIsWider) {
  RECT r{0, 0, Width("日本語"), 0};
  dc.DrawText(cp932::FromUtf8("国民の祝日に関する法律"), &r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_LE(r.right, Width("日本語"));
  RECT run{0, 0, Width("ab"), 0};
  dc.DrawText("abcdefgh ij", &run, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(run.right, Width("abcdefgh")) << "the widest line is the unbroken run";
  EXPECT_EQ(run.bottom, 2 * line);
}

// The rows of a kept layout, found from a guess of where each row ends, are those
// found by measuring the row at every break, whatever the text and the width.
TEST_F(WordBreak, GuessedRowEndsAreThoseOfMeasuringAtEveryBreak) {
  std::string mixed;
  for (int i = 0; i < 12; ++i) mixed += cp932::FromUtf8(i % 3 ? "祝日と記念日 " : "a   long-unbroken-run-of-letters ");
  const std::string texts[] = {
      mixed,
      cp932::FromUtf8("国民の祝日に関する法律により、休日とする。") + std::string(40, 'x') + cp932::FromUtf8("短"),
      "word word  word   word    word" + std::string(30, ' ') + "end",
      cp932::FromUtf8("ｱｲｳｴｵ ｶｷｸｹｺ 日本語 abc\r\n二行目\r\n\r\n") + std::string(200, 'w'),
  };
  for (const std::string& text : texts) {
    for (int width = 1; width <= 400; width += 13) {
      QImage pictures[2];
      int heights[2];
      for (int kept = 0; kept < 2; ++kept) {
        gdi::SetTextLayoutCacheForTesting(kept == 1);
        QImage picture(400, 1600, QImage::Format_RGB32);
        picture.fill(Qt::black);
        HDC h = CreateImageDC(&picture);
        CDC other;
        other.Attach(h);
        other.SetTextColor(RGB(255, 255, 255));
        other.SetBkMode(TRANSPARENT);
        other.SelectObject(&font);
        RECT r{0, 0, width, 0};
        heights[kept] = other.DrawText(text, &r, DT_WORDBREAK | DT_NOCLIP);
        other.Detach();
        DeleteDC(h);
        pictures[kept] = picture;
      }
      gdi::SetTextLayoutCacheForTesting(true);
      EXPECT_EQ(heights[0], heights[1]) << cp932::ToUtf8(text) << " in " << width;
      EXPECT_TRUE(pictures[0] == pictures[1]) << cp932::ToUtf8(text) << " in " << width;
    }
  }
}

}  // namespace
