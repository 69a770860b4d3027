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

}  // namespace
