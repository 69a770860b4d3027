/*
 * Turns the colour settings into colours and blinking on the glyphs of a month's days. The
 * functions share no state but the pool, and a later colour replaces an earlier one, so the
 * caller's order decides which wins where a weekday, today and a named day coincide.
 */
#include "view3d/DayColoring.h"

#include <ctime>

#include "platform/Timing.h"

DayColorSnapshot DayColorSnapshot::Read() {
  DayColorSnapshot s;
  TheProfileNames().GetColors(&s.colors);
  TheProfileNames().GetColorModes(&s.normMode, &s.holidayMode, &s.mydayMode, &s.blink, &s.blinkSpeed);
  return s;
}

// Red is the lowest byte: 0x00FF8000 gives red 0, green 128 / 255 = 0.502 and blue 1. Blue is not
// masked, so the top byte must be zero to keep it within 1.
DayRgb RgbOf(COLORREF c) {
  return {static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
          static_cast<float>(c >> 16) / 255.0f};
}

void SetDayColor(CDigitLinkList& pool, COLORREF c, int day) {
  const DayRgb rgb = RgbOf(c);
  pool.SetDayColor(rgb.red, rgb.green, rgb.blue, day);
}

void ColorWeekdays(CDigitLinkList& pool, const DayColorSnapshot& s, int firstWeekday, int dayCount) {
  // Weekdays run from 1 for Sunday to 7 for Saturday. With firstWeekday 6, day 2 is a Saturday,
  // and w wraps to 1 for day 3.
  int w = firstWeekday;
  for (int d = 1; d <= dayCount; ++d) {
    if (w == 1) {
      SetDayColor(pool, s.colors.sunday, d);
    } else if (w == 7) {
      SetDayColor(pool, s.colors.saturday, d);
    } else if (s.normMode == 0) {
      SetDayColor(pool, s.colors.normal, d);
    } else if (s.normMode == 1) {
      pool.RandomFaceColors(d);
    } else {
      pool.RandomDayColor(d);
    }
    if (++w == 8) w = 1;
  }
}

void PaintToday(CDigitLinkList& pool, const DayColorSnapshot& s, int year, int month) {
  const std::time_t now = GetCurrentTime();
  std::tm local{};
  localtime_r(&now, &local);
  // tm_mon counts from 0 and tm_year from 1900, hence the offsets.
  if (local.tm_mon + 1 != month || local.tm_year + 1900 != year) return;
  SetDayColor(pool, s.colors.today, local.tm_mday);
  if (s.blink) pool.BlinkDay(local.tm_mday);
}

void ColorNamedDays(CDigitLinkList& pool, const DayColorSnapshot& s, const CMarqueeItemList& list, int month) {
  for (const AnivDayItem& item : list) {
    if (item.month != month) continue;
    // A national holiday that is also an own anniversary is handled as a holiday only, even when
    // holidayMode leaves its colour alone.
    if (item.isNationalHoliday) {
      if (s.holidayMode == 0) SetDayColor(pool, s.colors.holiday, item.day);
    } else if (item.isMyAniversary) {
      if (s.mydayMode == 0) SetDayColor(pool, s.colors.myday, item.day);
    }
  }
}
