#pragma once
// The one font factory of the main program: the four fonts of the font page
// (ending rolls, frame rate, memo pad, ticker) made from their face and point
// size settings for a device context. Whoever asks for a font owns it.
#include <memory>
#include <string>

#include "platform/gdi/Gdi.h"

class CFontMaker {
 public:
  CFontMaker() = default;
  virtual ~CFontMaker();

  std::unique_ptr<CFont> CreateEndFont(CDC* dc) const;
  std::unique_ptr<CFont> CreateFrameRateFont(CDC* dc) const;
  std::unique_ptr<CFont> CreateMemoFont(CDC* dc) const;
  std::unique_ptr<CFont> CreateMarkeyFont(CDC* dc) const;

  // The description of a font of that face and size on a device of that
  // many pixels per logical inch: the character height -MulDiv(points, dpi,
  // 72), character set Shift_JIS, everything else 0, the face cut to 31
  // bytes. An empty face is the default face of the character set.
  static LOGFONT Describe(const std::string& face, int points, int pixelsPerInch);

 private:
  static std::unique_ptr<CFont> Make(CDC* dc, const std::string& face, int points);
};

// The program's instance.
CFontMaker& GetFontMaker();
