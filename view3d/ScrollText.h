#pragma once
// A text that rises through a rectangle: the staff roll of the ending and the
// mail reading. The text is a list of lines (CP932) split at CR LF; it moves
// up one pixel per 25 milliseconds of roll time, and a line that has risen
// wholly out of the rectangle is dropped.
#include <string>

#include "platform/OwningList.h"
#include "platform/gdi/Gdi.h"

class CScrollText : public COwningList<std::string> {
 public:
  CScrollText() = default;
  ~CScrollText() override;

  // Replaces all lines; the text starts again below the rectangle.
  void SetText(const std::string& text);
  // The program's resource of type "EndingString" with that id; FALSE (lines
  // unchanged) when there is none.
  BOOL LoadFromResource(unsigned id);
  // FALSE (lines unchanged) when the file cannot be opened or read.
  BOOL LoadFromFile(const std::string& path);
  // The text of the setting ScrollText.
  void LoadFromSettings();

  // Draws the lines that start inside rect, clipped to it. Centring draws a
  // line that begins with ">" without it, centred on one line; every other
  // line is wrapped. The result is the top of the last line looked at, as a
  // share of the rectangle's height from its top: 1.0 or more while lines
  // wait below, falling as the last line rises; 0.0 without lines.
  double Draw(CDC* dc, const RECT& rect, BOOL centring);
  // Moves to the place of totalMs of roll time; 0 starts the count again.
  void Advance(DWORD totalMs);
  void AdvancePixels(int pixels);

  int GetTop() const { return m_top; }
  int GetFirstLineHeight() const { return m_firstLineHeight; }

 private:
  int m_stepCount = 0;
  TEXTMETRIC m_tm;
  int m_top = 0;
  int m_started = 0;
  RECT m_clip;
  int m_firstLineHeight = 9999;
};
