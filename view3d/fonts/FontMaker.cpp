/*
 * Makes the program's fonts from a face name and a point size held in the settings. Each Create
 * method reads its own setting at the time of the call and passes it to Make, which finds the
 * resolution and lets Describe fill the LOGFONT. A changed setting therefore reaches only fonts
 * made afterwards.
 */
#include "view3d/fonts/FontMaker.h"

#include <cstring>

#include "core/ProfileNames.h"
#include "platform/Cp932.h"
#include "platform/MulDiv.h"

CFontMaker::~CFontMaker() = default;

LOGFONT CFontMaker::Describe(const std::string& face, int points, int pixelsPerInch) {
  LOGFONT lf{};
  // A negative height asks for the character height without internal leading; 12 points at 96
  // pixels per inch give -16.
  lf.lfHeight = -MulDiv(points, pixelsPerInch, 72);
  lf.lfCharSet = SHIFTJIS_CHARSET;
  // Never half a double-byte character at the cut.
  const std::string_view cut = cp932::CutAtCharBoundary(face, LF_FACESIZE - 1);
  std::memcpy(lf.lfFaceName, cut.data(), cut.size());
  lf.lfFaceName[cut.size()] = '\0';
  return lf;
}

std::unique_ptr<CFont> CFontMaker::Make(CDC* dc, const std::string& face, int points) {
  // Used when there is no device context to ask.
  int pixelsPerInch = 96;
  if (dc) {
    const int oldMode = dc->SetMapMode(MM_TEXT);
    pixelsPerInch = dc->GetDeviceCaps(LOGPIXELSY);
    // SetMapMode returns 0 on failure, and then there is no earlier mode to restore.
    if (oldMode) dc->SetMapMode(oldMode);
  }
  const LOGFONT lf = Describe(face, points, pixelsPerInch);
  auto font = std::make_unique<CFont>();
  font->CreateFontIndirect(&lf);  // a font that could not be made is still handed out, holding none
  return font;
}

std::unique_ptr<CFont> CFontMaker::CreateEndFont(CDC* dc) const {
  std::string face;
  int points = 0;
  CProfileNames().GetEndFont(&face, &points);
  return Make(dc, face, points);
}

std::unique_ptr<CFont> CFontMaker::CreateFrameRateFont(CDC* dc) const {
  std::string face;
  int points = 0;
  CProfileNames().GetFrameRateFont(&face, &points);
  return Make(dc, face, points);
}

std::unique_ptr<CFont> CFontMaker::CreateMemoFont(CDC* dc) const {
  std::string face;
  int points = 0;
  CProfileNames().GetMemoFont(&face, &points);
  return Make(dc, face, points);
}

std::unique_ptr<CFont> CFontMaker::CreateMarkeyFont(CDC* dc) const {
  std::string face;
  int points = 0;
  CProfileNames().GetMarkeyFont(&face, &points);
  return Make(dc, face, points);
}

CFontMaker& GetFontMaker() {
  // Built on the first call and shared by all callers.
  static CFontMaker maker;
  return maker;
}
