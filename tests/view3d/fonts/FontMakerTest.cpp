// The font factory: heights from point sizes and the device's pixels per inch,
// the face cut, the Japanese default face, and each font from its own settings.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>

#include "core/ProfileNames.h"
#include "platform/Cp932.h"
#include "platform/MulDiv.h"
#include "view3d/fonts/FontMaker.h"

namespace {

// 20 * 96 / 72 is 26.67 and gives 27; 3 * 12 / 72 is exactly a half and gives 1, or -1 when one
// factor is negative. The product may exceed 32 bits as long as the quotient fits. A zero
// denominator or a quotient too large gives -1, which a caller cannot tell from a true -1.
TEST(MulDiv, RoundsHalfAwayFromZero) {
  struct Case {
    int number, numerator, denominator, expected;
  } cases[] = {
      {15, 96, 72, 20},       {20, 96, 72, 27}, {10, 96, 72, 13}, {3, 12, 72, 1}, {-3, 12, 72, -1},
      {3, -12, 72, -1},       {2, 12, 72, 0},   {7, 0, 72, 0},    {1, 1, 0, -1},  {0x7FFFFFFF, 2, 2, 0x7FFFFFFF},
      {0x7FFFFFFF, 4, 2, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
}

// The height is minus points * dpi / 72, rounded: 9 points at 120 dpi give -15. The face field
// holds 32 bytes with its closing zero, so 31 remain for the name. After 30 letters a double-byte
// character would need byte 32 and is left out; after 29 it just fits.
TEST(FontMaker, DescriptionsFromFaceSizeAndResolution) {
  const std::string mincho = cp932::FromUtf8("ＭＳ 明朝");
  struct Case {
    std::string face;
    int points, dpi;
    LONG height;
    std::string storedFace;
  } cases[] = {
      {"", 15, 96, -20, ""},
      {"", 20, 96, -27, ""},
      {mincho, 9, 120, -15, mincho},
      {std::string(40, 'A'), 12, 96, -16, std::string(31, 'A')},
      // A double-byte character across the cut goes whole.
      {std::string(30, 'B') + cp932::FromUtf8("游"), 12, 96, -16, std::string(30, 'B')},
      {std::string(29, 'C') + cp932::FromUtf8("游"), 12, 96, -16, std::string(29, 'C') + cp932::FromUtf8("游")},
  };
  for (const Case& c : cases) {
    const LOGFONT lf = CFontMaker::Describe(c.face, c.points, c.dpi);
    EXPECT_EQ(lf.lfHeight, c.height) << c.points << "pt at " << c.dpi;
    EXPECT_EQ(std::string(lf.lfFaceName), c.storedFace);
    EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
    // The fields are joined with OR, so the result is zero only if each of them is zero.
    EXPECT_EQ(lf.lfWidth | lf.lfEscapement | lf.lfOrientation | lf.lfWeight, 0);
    EXPECT_EQ(lf.lfItalic | lf.lfUnderline | lf.lfStrikeOut | lf.lfOutPrecision | lf.lfClipPrecision | lf.lfQuality |
                  lf.lfPitchAndFamily,
              0);
  }
}

class FontMakerOnADevice : public ::testing::Test {
 protected:
  void SetUp() override {
    image = QImage(64, 64, QImage::Format_RGB32);
    hdc = CreateImageDC(&image);
    ASSERT_TRUE(hdc);
    dc.Attach(hdc);
  }
  // The handle is deleted while the image it draws on still exists, and only after the CDC has let
  // go of it.
  void TearDown() override {
    dc.Detach();
    DeleteDC(hdc);
  }
  QImage image;
  HDC hdc = nullptr;
  CDC dc;
};

TEST_F(FontMakerOnADevice, EachFontFromItsOwnSettings) {
  using Make = std::unique_ptr<CFont> (CFontMaker::*)(CDC*) const;
  struct Case {
    const char* what;
    Make make;
    // Negative because it is a character height; the QFont below has the same number of pixels as
    // a positive size.
    LONG defaultHeight;  // from the default point size
    void (CProfileNames::*set)(const std::string&, int) const;
  } cases[] = {
      {"ending", &CFontMaker::CreateEndFont, -20, &CProfileNames::SetEndFont},
      {"frame rate", &CFontMaker::CreateFrameRateFont, -27, &CProfileNames::SetFrameRateFont},
      {"memo", &CFontMaker::CreateMemoFont, -20, &CProfileNames::SetMemoFont},
      {"ticker", &CFontMaker::CreateMarkeyFont, -27, &CProfileNames::SetMarkeyFont},
  };
  const CProfileNames profile;
  // The defaults are checked before any setting is written, since the loop after this one changes
  // the settings for good.
  for (const Case& c : cases) {
    std::unique_ptr<CFont> font = (GetFontMaker().*c.make)(&dc);
    ASSERT_TRUE(font && font->IsValid()) << c.what;
    EXPECT_EQ(font->GetLogFont().lfHeight, c.defaultHeight) << c.what;
    EXPECT_EQ(font->GetQFont().pixelSize(), -c.defaultHeight) << c.what;
    EXPECT_EQ(QFontInfo(font->GetQFont()).family(), "IPAPGothic") << c.what << ": the Japanese default face";
  }
  // Each setting reaches only its own font.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    (profile.*cases[i].set)(cp932::FromUtf8("ＭＳ ゴシック"), 30 + int(i));
    // The sizes differ from font to font, 30, 31, 32 and 33 points giving 40, 41, 43 and 44
    // pixels, so a font that read another's setting would be found out.
    std::unique_ptr<CFont> font = (GetFontMaker().*cases[i].make)(&dc);
    EXPECT_EQ(font->GetLogFont().lfHeight, -MulDiv(30 + int(i), 96, 72)) << cases[i].what;
    EXPECT_EQ(QFontInfo(font->GetQFont()).family(), "IPAGothic") << cases[i].what;
    // The loop writes the settings in table order, so the next font must still have its default
    // height here.
    if (i + 1 < std::size(cases)) {
      std::unique_ptr<CFont> next = (GetFontMaker().*cases[i + 1].make)(&dc);
      EXPECT_EQ(next->GetLogFont().lfHeight, cases[i + 1].defaultHeight) << cases[i + 1].what;
    }
  }
  EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
}

TEST_F(FontMakerOnADevice, AnUnknownFaceFallsBackToTheJapaneseDefault) {
  CProfileNames().SetEndFont("No Such Face 2001", 15);
  std::unique_ptr<CFont> font = GetFontMaker().CreateEndFont(&dc);
  EXPECT_STREQ(font->GetLogFont().lfFaceName, "No Such Face 2001") << "the description keeps the setting";
  EXPECT_EQ(QFontInfo(font->GetQFont()).family(), "IPAPGothic");
  dc.SelectObject(font.get());
  // At 15 points and 96 dpi a character is about 20 pixels wide, so the two together must come out
  // wider than one.
  EXPECT_GT(dc.GetTextExtent(cp932::FromUtf8("元日")).cx, 20) << "Japanese text has glyphs to draw";
  // The context must not keep a font that is about to be destroyed: the pointer's owner ends with
  // this function, the context only after it.
  dc.SelectObject(nullptr);
}

}  // namespace
