// GDI-shaped drawing on an image: fonts, metrics, DrawText formats, clipping.
#include <gtest/gtest.h>

#include "platform/Cp932.h"
#include "platform/gdi/Gdi.h"

namespace {

constexpr QRgb kInk = qRgb(255, 255, 255);

// A context over a black image, with white text on a transparent background.
class Gdi : public ::testing::Test {
 protected:
  void SetUp() override {
    image = QImage(320, 160, QImage::Format_RGB32);
    LOGFONT lf{};
    // A negative height gives the size of the characters without the internal leading, here 20
    // pixels.
    lf.lfHeight = -20;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    Reset();
  }
  // A fresh context on a black image.
  void Reset() {
    // The wrapper lets go before the context is deleted, so it never holds a dead handle. Colours,
    // mode and font belong to the context and are set again on the new one.
    dc.Detach();
    DeleteDC(hdc);
    image.fill(Qt::black);
    hdc = CreateImageDC(&image);
    ASSERT_TRUE(hdc);
    dc.Attach(hdc);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(&font);
  }
  void TearDown() override {
    dc.Detach();
    DeleteDC(hdc);
  }
  // Ends the drawing and gives the box of the pixels that are not black.
  QRect Ink() {
    // The context is ended before the pixels are read, so the drawing is complete. Afterwards dc
    // has no context: a test must call Reset before it draws or measures again.
    dc.Detach();
    DeleteDC(hdc);
    // Cleared so that a later Reset or TearDown doesn't delete the same context twice.
    hdc = nullptr;
    // Starts empty and grows by each pixel with a grey value over 100, which leaves out the faint
    // edges of smoothed text. With nothing drawn it stays equal to QRect().
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) > 100) box |= QRect(x, y, 1, 1);
    return box;
  }
  // The line height of the font now selected. Tests compare with it instead of fixed numbers,
  // since the real metrics depend on the installed fonts. It needs the context, so call it before
  // Ink.
  int Height() {
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    return tm.tmHeight;
  }

  QImage image;
  HDC hdc = nullptr;
  CDC dc;
  CFont font;
};

TEST_F(Gdi, FontsAndMetricsFollowTheDescription) {
  TEXTMETRIC tm;
  ASSERT_TRUE(dc.GetTextMetrics(&tm));
  EXPECT_EQ(font.GetQFont().pixelSize(), 20);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_GE(tm.tmHeight, 20);
  EXPECT_GE(tm.tmInternalLeading, 0);
  EXPECT_GT(tm.tmAveCharWidth, 0);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
  EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
  // A positive height is the whole cell: ascent and descent together.
  LOGFONT cell{};
  cell.lfHeight = 30;
  cell.lfWeight = FW_BOLD;
  CFont big;
  big.CreateFontIndirect(&cell);
  dc.SelectObject(&big);
  EXPECT_NEAR(Height(), 30, 1);
  EXPECT_TRUE(big.GetQFont().bold());
  // Selecting returns the object that was selected before. It also takes big, a local, out of the
  // context before it goes away.
  EXPECT_EQ(dc.SelectObject(&font), &big);
  const SIZE wide = dc.GetTextExtent("WWW"), narrow = dc.GetTextExtent("iii");
  EXPECT_GT(wide.cx, narrow.cx);
  EXPECT_EQ(wide.cy, Height());
}

TEST_F(Gdi, CalcRectMeasuresWithoutDrawing) {
  RECT r{10, 10, 300, 100};
  const int h = dc.DrawText("Lumivera 2001", &r, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(h, Height());
  EXPECT_EQ(r.bottom - r.top, Height());
  EXPECT_EQ(r.right - r.left, dc.GetTextExtent("Lumivera 2001").cx);
  // Word wrapping in a narrow box: more lines, each within the box.
  RECT narrow{0, 0, 90, 0};
  const int wrapped = dc.DrawText("one two three four five", &narrow, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_GE(wrapped, 3 * Height());
  // The result is a whole number of lines, with no extra space between them.
  EXPECT_EQ(wrapped % Height(), 0);
  EXPECT_LE(narrow.right, 90);
  // A word wider than the box stays whole on its own line.
  RECT tiny{0, 0, 10, 0};
  EXPECT_EQ(dc.DrawText("Lumivera", &tiny, DT_WORDBREAK | DT_CALCRECT), Height());
  // The rectangle grows past its 10 pixels to the width of the word, so a caller can't count on
  // the width it passed in.
  EXPECT_GT(tiny.right, 10);
  // Japanese text breaks between its characters.
  RECT jp{0, 0, 60, 0};
  // The text has no spaces. Its ten characters of about 20 pixels need some 200, so a width of 60
  // must break it between characters.
  EXPECT_GE(dc.DrawText(CP932("天皇誕生日の振替休日"), &jp, DT_WORDBREAK | DT_CALCRECT), 2 * Height());
  // Line breaks of the text count, an empty line is one line high.
  RECT lines{0, 0, 300, 0};
  EXPECT_EQ(dc.DrawText("a\r\n\r\nb", &lines, DT_CALCRECT), 3 * Height());
  // Comes last because Ink gives up the context that the measuring above needs.
  EXPECT_EQ(Ink(), QRect()) << "nothing drawn";
}

TEST_F(Gdi, AlignmentFlagsPlaceTheText) {
  struct Case {
    const char* name;
    UINT format;
    bool right, bottom, centre;
  } cases[] = {
      {"top left", DT_SINGLELINE, false, false, false},
      {"bottom right", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP, true, true, false},
      {"centred", DT_CENTER | DT_VCENTER | DT_SINGLELINE, false, false, true},
  };
  for (const Case& c : cases) {
    Reset();
    RECT r{20, 20, 300, 140};
    const int h = dc.DrawText("88.8 fps", &r, c.format);
    // Asked for before Ink, which ends the context.
    const int lineHeight = Height();
    const QRect ink = Ink();
    ASSERT_FALSE(ink.isEmpty()) << c.name;
    if (c.right) {
      // The right edge of a rectangle is exclusive: 300 makes 299 the last column. The few pixels
      // allowed cover the blank space beside a glyph.
      EXPECT_NEAR(ink.right(), 299, 3) << c.name;
      EXPECT_NEAR(ink.bottom(), 139, lineHeight / 2) << c.name;
      // With DT_BOTTOM the height counts from the top of the rectangle, 140 - 20 = 120, and not
      // just the one line.
      EXPECT_EQ(h, 120) << c.name << ": from the top to the bottom of the text";
    } else if (c.centre) {
      // The middle of the rectangle is (20 + 300) / 2 = 160 across and (20 + 140) / 2 = 80 down.
      EXPECT_NEAR(ink.center().x(), 160, 3) << c.name;
      EXPECT_NEAR(ink.center().y(), 80, 4) << c.name;
    } else {
      EXPECT_NEAR(ink.left(), 21, 3) << c.name;
      EXPECT_LT(ink.top(), 20 + lineHeight) << c.name;
      EXPECT_EQ(h, lineHeight) << c.name;
    }
  }
}

TEST_F(Gdi, TextIsClippedToItsRectangleUnlessNoClipIsAsked) {
  RECT r{100, 60, 130, 90};  // narrower than the text
  dc.DrawText("clipped text", &r, DT_SINGLELINE);
  QRect ink = Ink();
  EXPECT_GE(ink.left(), 100);
  EXPECT_LE(ink.right(), 129);
  Reset();
  dc.DrawText("clipped text", &r, DT_SINGLELINE | DT_NOCLIP);
  // The rectangle ends at 130, so ink beyond 140 is clearly outside it.
  EXPECT_GT(Ink().right(), 140);
}

TEST_F(Gdi, ClipRegionsIntersectAndSavedStatesComeBack) {
  const int saved = dc.SaveDC();
  CRgn region;
  region.CreateRectRgn(0, 0, 160, 160);
  EXPECT_EQ(dc.ExtSelectClipRgn(&region, RGN_AND), SIMPLEREGION);
  // Columns 0 to 160 and 50 to 320 have 50 to 160 in common, the box read back below.
  EXPECT_EQ(dc.IntersectClipRect(50, 0, 320, 160), SIMPLEREGION);
  RECT box;
  dc.GetClipBox(&box);
  EXPECT_EQ(box, (RECT{50, 0, 160, 160}));
  // Asks for the whole image, but only the clip may be painted: 160 - 50 = 110 columns, which the
  // ink box confirms at the end.
  dc.FillSolidRect(RECT{0, 0, 320, 160}, RGB(255, 255, 255));
  EXPECT_TRUE(dc.RestoreDC(saved));
  dc.GetClipBox(&box);
  EXPECT_EQ(box, (RECT{0, 0, 320, 160}));
  EXPECT_FALSE(dc.RestoreDC(saved)) << "a state comes back once";
  const QRect ink = Ink();
  EXPECT_EQ(ink, QRect(50, 0, 110, 160));
  EXPECT_EQ(image.pixel(40, 10), qRgb(0, 0, 0));
}

TEST_F(Gdi, PrefixesAndBackgroundModes) {
  RECT a{0, 0, 320, 40};
  dc.DrawText("&Save", &a, DT_SINGLELINE | DT_CALCRECT);
  RECT b{0, 0, 320, 40};
  dc.DrawText("Save", &b, DT_SINGLELINE | DT_CALCRECT);
  // Only widths are compared: the & marks a prefix and takes no room, while DT_NOPREFIX below
  // makes it an ordinary character.
  EXPECT_EQ(a.right, b.right) << "the prefix is not drawn";
  RECT c{0, 0, 320, 40};
  dc.DrawText("&Save", &c, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  EXPECT_GT(c.right, b.right);
  RECT d{0, 0, 320, 40};
  dc.DrawText("A&&B", &d, DT_SINGLELINE | DT_CALCRECT);
  RECT e{0, 0, 320, 40};
  dc.DrawText("A&B", &e, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(d.right, e.right) << "a doubled prefix draws one";
  // An opaque background fills the text's cell.
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(RGB(0, 0, 255));
  dc.SetTextColor(RGB(255, 255, 0));
  RECT r{10, 100, 300, 140};
  dc.DrawText("x", &r, DT_SINGLELINE);
  // The corner of the cell, which the small letter doesn't reach, shows the background; the row
  // above the rectangle stays black.
  EXPECT_EQ(image.pixel(10, 100), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(11, 99), qRgb(0, 0, 0));
}

// What DrawText leaves on the image, laid out anew at every call and drawing all
// rows, or from the kept layout drawing only the rows in the clip: the same.
TEST_F(Gdi, KeptLayoutsAndClippedRowsDrawTheSamePicture) {
  std::string paragraph;
  // Every seventh piece is English, so the lines break both at spaces and between Japanese
  // characters.
  for (int i = 0; i < 40; ++i) paragraph += cp932::FromUtf8(i % 7 ? "日本語の文章" : "and words ");
  struct Case {
    const char* name;
    std::string text;
    RECT rect;
    UINT format;
    RECT clip;  // {0,0,0,0}: none
  };
  const Case cases[] = {
      {"wrapped, far above and below the clip",
       paragraph,
       {10, -200, 300, 0},
       DT_WORDBREAK | DT_NOCLIP,
       {0, 40, 320, 120}},
      {"wrapped, starting below the clip", paragraph, {10, 100, 300, 0}, DT_WORDBREAK | DT_NOCLIP, {0, 0, 320, 110}},
      {"wrapped inside its own rectangle", paragraph, {20, -55, 250, 140}, DT_WORDBREAK, {0, 0, 0, 0}},
      {"centred lines",
       cp932::FromUtf8("一行目\r\n二行目は長め\r\n\r\n四"),
       {0, -7, 320, 160},
       DT_CENTER,
       {0, 0, 0, 0}},
      {"right, with a prefix", cp932::FromUtf8("&File と &&"), {0, 0, 300, 40}, DT_RIGHT | DT_SINGLELINE, {0, 0, 0, 0}},
      {"bottom line", "12.5 fps", {0, 0, 320, 160}, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP, {0, 0, 0, 0}},
      {"tabs", "a\tb\r\n\tc", {5, 5, 300, 100}, DT_EXPANDTABS, {0, 30, 320, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Index 0 holds the results without the layout cache and index 1 those with it.
    QImage pictures[2];
    int heights[2];
    RECT measured[2];
    for (int kept = 0; kept < 2; ++kept) {
      gdi::SetTextLayoutCacheForTesting(kept == 1);
      for (int frame = 0; frame < 2; ++frame) {  // the second draws from the kept layout
        Reset();
        if (c.clip.right > c.clip.left) dc.IntersectClipRect(c.clip);
        // DT_CALCRECT changes the rectangle it is given, so measuring and drawing each start from
        // a copy of their own.
        measured[kept] = c.rect;
        dc.DrawText(c.text, &measured[kept], c.format | DT_CALCRECT);
        RECT r = c.rect;
        heights[kept] = dc.DrawText(c.text, &r, c.format);
        // Called for its side effect, not its result: it ends the context so that the picture is
        // complete before it is copied.
        Ink();
      }
      pictures[kept] = image.copy();
    }
    // The switch is global, so the cache is turned on again for the tests that follow.
    gdi::SetTextLayoutCacheForTesting(true);
    EXPECT_EQ(heights[0], heights[1]);
    EXPECT_EQ(measured[0].right, measured[1].right);
    EXPECT_EQ(measured[0].bottom, measured[1].bottom);
    EXPECT_TRUE(pictures[0] == pictures[1]);
    // Two blank pictures would also be equal, so the comparison counts only if the picture differs
    // from an all-black one.
    QImage black(pictures[1].size(), pictures[1].format());
    black.fill(Qt::black);
    EXPECT_FALSE(pictures[1] == black) << "something was drawn";
  }
}

}  // namespace
