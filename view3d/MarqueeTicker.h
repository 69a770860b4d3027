#pragma once
// The named-day ticker along the bottom of the calendar: the month's named
// days, sorted by day, run from right to left as "<day>日:<name>", one pixel
// per so many milliseconds of the system tick; when the queue has run out it
// starts again from the sorted list.
#include <memory>

#include "platform/gdi/Gdi.h"
#include "view3d/marquee/MarqueeItemList.h"

class CMarqueeTicker {
 public:
  CMarqueeTicker();
  ~CMarqueeTicker();
  CMarqueeTicker(const CMarqueeTicker&) = delete;
  CMarqueeTicker& operator=(const CMarqueeTicker&) = delete;

  // The month's named days by day; the window fills it from each new list.
  CMarqueeItemList& GetDaySortedList() { return m_daySorted; }
  const CMarqueeItemList& GetQueue() const { return m_queue; }
  // Empties the sorted list and the queue and puts the ticker back at the
  // right edge.
  void Clear();
  // The queue becomes copies of the sorted list's items, in order.
  void RebuildMarquee();

  // milliseconds per pixel = 75 - speed.
  void SetStreamSpeed(int speed) { m_msPerPixel = 75 - speed; }
  int GetMsPerPixel() const { return m_msPerPixel; }
  // The colours of national holidays and of the user's anniversaries.
  void SetColors(COLORREF holiday, COLORREF myday);
  // Forgets the font; the next draw makes it from the current settings.
  void ResetFont() { m_font.reset(); }
  int GetOffset() const { return m_offset; }

  // Draws the queue along the bottom of a w x h client area, then moves on by
  // the time passed since the last move (system tick).
  void Draw(CDC* dc, int w, int h);
  // The text an item shows.
  static std::string ItemText(const AnivDayItem& item);

 private:
  COLORREF ColorOf(const AnivDayItem& item) const;

  CMarqueeItemList m_queue;
  CMarqueeItemList m_daySorted;
  int m_offset = 0;
  DWORD m_lastTick = 0;
  int m_msPerPixel = 1;
  COLORREF m_colorHoliday = 0;
  COLORREF m_colorMyday = 0;
  std::unique_ptr<CFont> m_font;
};
