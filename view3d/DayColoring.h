#pragma once
// The colours of the month's days: by weekday and mode, today's colour and
// blinking, and the named days' colours, from a snapshot of the colour settings
// taken at each month change.
#include "core/ProfileNames.h"
#include "view3d/DigitLinkList.h"
#include "view3d/marquee/MarqueeItemList.h"

struct DayColorSnapshot {
  DayColorSettings colors;
  int normMode = 0;     // 0 ColorNormal, 1 random colour per face, other: random per glyph
  int holidayMode = 0;  // 0: national holidays in ColorHoliday
  int mydayMode = 0;    // 0: own anniversaries in ColorMyday
  int blink = 0;        // nonzero: today blinks
  int blinkSpeed = 0;   // milliseconds shown per blink

  // The settings as they are now.
  static DayColorSnapshot Read();
};

struct DayRgb {
  float red = 0, green = 0, blue = 0;
};
// 0x00BBGGRR to components 0.0 .. 1.0.
DayRgb RgbOf(COLORREF c);

void SetDayColor(CDigitLinkList& pool, COLORREF c, int day);
// Sundays and Saturdays in their colours, the other days by the normal mode.
void ColorWeekdays(CDigitLinkList& pool, const DayColorSnapshot& s, int firstWeekday, int dayCount);
// Today (the system clock's local date), when it lies in that month: its colour,
// and blinking when the snapshot says so.
void PaintToday(CDigitLinkList& pool, const DayColorSnapshot& s, int year, int month);
// Named days of that month in list order: national holidays, else own
// anniversaries, by their modes.
void ColorNamedDays(CDigitLinkList& pool, const DayColorSnapshot& s, const CMarqueeItemList& list, int month);
