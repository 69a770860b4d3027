// The text roll: lines from CR LF text, the resource and a file; drawing with
// and without centring; the rise of one pixel per 25 ms and the dropping of
// lines that have left the rectangle.
#include <gtest/gtest.h>

#include <QImage>

#include <vector>

#include "core/ProfileNames.h"
#include "platform/Cp932.h"
#include "tests/support/TestEnv.h"
#include "view3d/ScrollText.h"

namespace {

// Copies the lines out through the text's own iteration, so a test can compare the whole list at
// once, in order.
std::vector<std::string> Lines(const CScrollText& text) {
  std::vector<std::string> out;
  for (const std::string& line : text) out.push_back(line);
  return out;
}

// CR LF ends a line, so a final one adds no further line: "one" and "one\r\n" both give a single
// line. A line with nothing in it is stored as one space, and so is an empty text, which therefore
// gives {" "} and not an empty list.
TEST(ScrollText, LinesSplitAtCrLf) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"one", {"one"}},
      {"one\r\n", {"one"}},
      {"a\r\n\r\nb\r\n", {"a", " ", "b"}},
      {"", {" "}},
      {"\r\n\r\n", {" ", " "}},
      // A lone LF is no line end here; the drawing breaks it.
      {"x\ny\r\nz", {"x\ny", "z"}},
      {cp932::FromUtf8("表示\r\n十"), {cp932::FromUtf8("表示"), cp932::FromUtf8("十")}},
  };
  // One object serves all the cases, so SetText has to replace the lines of the case before and
  // not add to them.
  CScrollText text;
  for (const Case& c : cases) {
    text.SetText(c.text);
    EXPECT_EQ(Lines(text), c.lines) << c.text;
  }
}

TEST(ScrollText, LoadsTheBuiltInRollAFileAndTheSetting) {
  CScrollText text;
  ASSERT_TRUE(text.LoadFromResource(168));
  ASSERT_GT(text.GetCount(), 10);
  EXPECT_EQ(text.GetHead(), ">Lumivera 2001");
  for (const std::string& line : text) EXPECT_EQ(line.find('\r'), std::string::npos) << "CR LF ends every line";

  // A known line put in first shows whether the failing loads below touch the text.
  text.SetText("kept");
  EXPECT_FALSE(text.LoadFromResource(4711));
  EXPECT_FALSE(text.LoadFromFile(lumitest::MakeTempDir() + "/missing.tmp"));
  EXPECT_EQ(Lines(text), std::vector<std::string>{"kept"}) << "a failed load leaves the lines";

  const std::string path = lumitest::MakeTempDir() + "/readmail.tmp";
  lumitest::WriteFile(path, cp932::FromUtf8("件名: テスト\r\n\r\n本文"));
  ASSERT_TRUE(text.LoadFromFile(path));
  EXPECT_EQ(Lines(text), (std::vector<std::string>{cp932::FromUtf8("件名: テスト"), " ", cp932::FromUtf8("本文")}));

  // The setting is written through a temporary CProfileNames and read back by the text itself, so
  // the two meet only in the stored settings.
  CProfileNames().SetScrollText("first\r\nsecond");
  text.LoadFromSettings();
  EXPECT_EQ(Lines(text), (std::vector<std::string>{"first", "second"}));
}

// A context over a black image with white text in the roll font's size.
class ScrollTextDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    // A negative height asks for characters of 20 pixels, not cells of 20 pixels. The line height
    // therefore has to be measured, after Begin has selected the font into the context.
    LOGFONT lf{};
    lf.lfHeight = -20;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    font.CreateFontIndirect(&lf);
    image = QImage(400, 400, QImage::Format_RGB32);
    Begin();
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    lineHeight = tm.tmHeight;
  }
  void TearDown() override { End(); }
  void Begin() {
    image.fill(Qt::black);
    hdc = CreateImageDC(&image);
    dc.Attach(hdc);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(&font);
  }
  // Does nothing when the context is already closed, as it is when TearDown follows a Frame. The
  // CDC lets go of the handle before the handle is deleted.
  void End() {
    if (!hdc) return;
    dc.Detach();
    DeleteDC(hdc);
    hdc = nullptr;
  }
  // One frame: a fresh context, the draw, the ink's box.
  double Frame(CScrollText& text, BOOL centring, QRect* ink = nullptr) {
    // SetUp leaves a context open, so it is closed first. Begin then blackens the image, which
    // keeps the ink of an earlier frame out of the box.
    End();
    Begin();
    const double risen = text.Draw(&dc, rect, centring);
    End();
    if (ink) {
      *ink = QRect();
      // The box grows by each pixel brighter than 100, which passes over faint edges of the
      // glyphs. It stays null if no pixel is bright enough.
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (qGray(image.pixel(x, y)) > 100) *ink |= QRect(x, y, 1, 1);
    }
    return risen;
  }

  // Leaves a margin of 50 pixels inside the 400 by 400 image on every side.
  const RECT rect{50, 50, 350, 350};  // 300 pixels high
  QImage image;
  HDC hdc = nullptr;
  CDC dc;
  CFont font;
  int lineHeight = 0;
};

TEST_F(ScrollTextDrawing, ANewTextStartsBelowTheRectangleAndRisesOnePixelPer25Ms) {
  CScrollText text;
  EXPECT_DOUBLE_EQ(Frame(text, TRUE), 0.0) << "no lines";
  text.SetText("one\r\ntwo");
  QRect ink;
  // Draw returns a distance from the rectangle's top as a share of its height: 300 / 300 = 1.0
  // while the text waits at the bottom edge.
  EXPECT_DOUBLE_EQ(Frame(text, TRUE, &ink), 1.0) << "the first line just below the rectangle";
  EXPECT_TRUE(ink.isNull()) << "nothing shows yet";
  EXPECT_EQ(text.GetTop(), rect.bottom);
  // Sets the count from which the following calls measure.
  text.Advance(0);
  // The counts are totals since the start, not steps. Only whole pixels move the text: 24 ms give
  // 0, 25 and 49 give 1, and 1010 give 40 just as 1000 do.
  for (DWORD ms : {10u, 24u, 25u, 49u, 50u, 1000u, 1010u}) {
    text.Advance(ms);
    EXPECT_EQ(text.GetTop(), rect.bottom - int(ms / 25)) << ms << " ms since the start";
  }
  Frame(text, TRUE, &ink);
  EXPECT_FALSE(ink.isNull());
  EXPECT_GE(ink.top(), rect.bottom - 40);
  // Starting the count again keeps the 40 pixels already risen; 50 ms more add 2, so the top is at
  // 350 - 42 = 308.
  text.Advance(0);
  text.Advance(50);
  EXPECT_EQ(text.GetTop(), rect.bottom - 40 - 2) << "a new count moves on from where the text is";
}

TEST_F(ScrollTextDrawing, HeadingsAreCentredWithoutTheirMarkOnlyWhenCentring) {
  CScrollText text;
  QRect heading, plain, mail;
  text.SetText(">Staff");
  // AdvancePixels is given no rectangle, so the text is drawn once before it is moved. The 150
  // pixels then bring its top from 350 to 200, well inside the rectangle.
  text.Draw(&dc, rect, TRUE);
  text.AdvancePixels(150);
  Frame(text, TRUE, &heading);
  text.SetText("Staff");
  text.Draw(&dc, rect, TRUE);
  text.AdvancePixels(150);
  Frame(text, TRUE, &plain);
  text.SetText(">Staff");
  text.Draw(&dc, rect, FALSE);
  text.AdvancePixels(150);
  Frame(text, FALSE, &mail);
  ASSERT_FALSE(heading.isNull());
  // Equal widths also rule out a gap left where the mark would have been.
  EXPECT_EQ(heading.width(), plain.width()) << "the mark is not drawn";
  EXPECT_NEAR(heading.center().x(), (rect.left + rect.right) / 2, 2) << "centred";
  EXPECT_LE(plain.left(), rect.left + 3) << "other lines start at the left";
  EXPECT_LE(mail.left(), rect.left + 3) << "in the mail the mark is text";
  EXPECT_GT(mail.width(), plain.width());
}

TEST_F(ScrollTextDrawing, EmptyAndWrappedLinesTakeTheirHeight) {
  CScrollText text;
  const std::string wide = "word word word word word word word word word word word word word word";
  text.SetText("a\r\n\r\n" + wide + "\r\nlast");
  text.Draw(&dc, rect, TRUE);
  text.AdvancePixels(rect.bottom - rect.top);  // the first line at the rectangle's top
  const double risen = Frame(text, TRUE);
  EXPECT_EQ(text.GetFirstLineHeight(), lineHeight);
  // Line tops: a at 0, the empty line at 1, the wrapped line at 2; "last" below it.
  RECT measure{rect.left, 0, rect.right, 0};
  // Frame has closed its context, so measuring needs a new one with the roll font selected.
  // DT_CALCRECT draws nothing and wraps at the 300 pixels of the measuring rectangle.
  End();
  Begin();
  const int wrappedHeight = dc.DrawText(wide, &measure, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GE(wrappedHeight, 2 * lineHeight) << "wider than the rectangle: wrapped";
  EXPECT_NEAR(risen, (2.0 * lineHeight + wrappedHeight) / 300.0, 1e-9);
}

TEST_F(ScrollTextDrawing, ALineThatHasLeftTheRectangleIsDroppedOnePerStep) {
  CScrollText text;
  text.SetText("1\r\n2\r\n3");
  Frame(text, TRUE);
  // Brings the first line's top from 350 to the rectangle's top at 50.
  text.AdvancePixels(300);
  Frame(text, TRUE);  // the first line's height is known once it is drawn
  EXPECT_EQ(text.GetFirstLineHeight(), lineHeight);
  // The line now ends exactly at 50. Only a line wholly above the edge is dropped, which takes the
  // one further pixel below.
  text.AdvancePixels(lineHeight);
  EXPECT_EQ(text.GetCount(), 3) << "its bottom edge at the top: still there";
  text.AdvancePixels(1);
  EXPECT_EQ(text.GetCount(), 2);
  EXPECT_EQ(text.GetHead(), "2");
  EXPECT_EQ(text.GetTop(), rect.top - 1) << "the next line takes its place";
  // Far enough for both remaining lines to have left, yet only "2" goes in this step.
  text.AdvancePixels(3 * lineHeight);
  EXPECT_EQ(text.GetCount(), 1) << "at most one line per step";
}

// A mail with a long paragraph (a quoted-printable mail joined into one line)
// rolls through the same pictures whether each line is laid out anew at every
// frame and drawn whole, or laid out once and drawn only inside the rectangle.
TEST_F(ScrollTextDrawing, ALongLineRollsThroughTheSamePicturesFromItsKeptLayout) {
  std::string paragraph;
  for (int i = 0; i < 500; ++i) paragraph += cp932::FromUtf8(i % 9 ? "長い段落の文字" : "with words ");
  const std::string mail = cp932::FromUtf8("宛先    : a\r\n題名    : 長い行\r\n\r\n") + paragraph + "\r\n\r\n" +
                           cp932::FromUtf8("> 引用\r\n最後の行");
  CScrollText roll;
  roll.SetText(mail);
  Frame(roll, FALSE);
  int frames = 0;
  for (const int step : {150, 200, 700, 1000, 1000, 1000, 300}) {
    roll.AdvancePixels(step);
    SCOPED_TRACE("top " + std::to_string(roll.GetTop()) + ", lines " + std::to_string(roll.GetCount()));
    QImage pictures[2];
    double risen[2];
    for (int kept = 0; kept < 2; ++kept) {
      gdi::SetTextLayoutCacheForTesting(kept == 1);
      risen[kept] = Frame(roll, FALSE);
      pictures[kept] = image.copy();
    }
    gdi::SetTextLayoutCacheForTesting(true);
    EXPECT_EQ(risen[0], risen[1]);
    EXPECT_TRUE(pictures[0] == pictures[1]);
    QRect ink;
    Frame(roll, FALSE, &ink);
    if (!ink.isEmpty()) ++frames;
  }
  EXPECT_GE(frames, 6) << "the text was in the rectangle";
}

}  // namespace
