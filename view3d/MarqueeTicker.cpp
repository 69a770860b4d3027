/*
 * Shows a queue of named days as one line of text moving left. Draw paints at the present offset
 * first, then moves by the elapsed ticks, and last drops the head item once it has left the clip,
 * or refills an empty queue from the sorted list. m_offset counts from the right edge of the clip
 * to the head item, so it falls as the text moves.
 */
#include "view3d/MarqueeTicker.h"

#include <cstdio>

#include "platform/Cp932.h"
#include "platform/Timing.h"
#include "view3d/fonts/FontMaker.h"

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
}  // namespace

CMarqueeTicker::CMarqueeTicker() = default;
CMarqueeTicker::~CMarqueeTicker() = default;

void CMarqueeTicker::Clear() {
  m_daySorted.RemoveAll();
  m_queue.RemoveAll();
  m_offset = 0;
}

void CMarqueeTicker::RebuildMarquee() {
  // Copies are queued because Draw uses up the queue while the sorted list must last for the next
  // round. They are appended, so the queue should be empty here, as it is when Draw calls.
  for (const AnivDayItem& item : m_daySorted) m_queue.AddTail(std::make_unique<AnivDayItem>(item));
}

void CMarqueeTicker::SetColors(COLORREF holiday, COLORREF myday) {
  m_colorHoliday = holiday;
  m_colorMyday = myday;
}

std::string CMarqueeTicker::ItemText(const AnivDayItem& item) {
  static const std::string kDaySign = cp932::FromUtf8("日");
  char day[16];
  std::snprintf(day, sizeof day, "%d", item.day);
  return day + kDaySign + ":" + item.dispName + "    ";
}

COLORREF CMarqueeTicker::ColorOf(const AnivDayItem& item) const {
  // A day that is both a holiday and a user's anniversary takes the holiday colour.
  if (item.isNationalHoliday) return m_colorHoliday;
  if (item.isMyAniversary) return m_colorMyday;
  return kWhite;
}

void CMarqueeTicker::Draw(CDC* dc, int w, int h) {
  const RECT clip{w / 16, h / 4, w - w / 4, h};
  dc->IntersectClipRect(clip);
  if (!m_font) m_font = GetFontMaker().CreateMarkeyFont(dc);
  CFont* oldFont = dc->SelectObject(m_font.get());
  const COLORREF oldColor = dc->GetTextColor();

  const int base = clip.right + m_offset;
  std::string running;
  int firstWidth = 0;
  bool first = true;
  for (const AnivDayItem& item : m_queue) {
    const std::string text = ItemText(item);
    const int before = dc->GetTextExtent(running).cx;
    running += text;
    if (first) firstWidth = dc->GetTextExtent(text).cx;
    first = false;
    RECT r{base + before, clip.top, clip.right - 1, h};
    dc->SetTextColor(ColorOf(item));
    dc->DrawText(text, &r, DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);
    // The next item would start beyond the clip.
    if (base + dc->GetTextExtent(running).cx > clip.right) break;
  }
  dc->SetTextColor(oldColor);
  dc->SelectObject(oldFont);

  const DWORD now = GetTickCount();
  if (m_lastTick == 0) m_lastTick = now;
  // A speed of 75 gives 0 milliseconds per pixel, which could not be divided by.
  const int perPixel = m_msPerPixel != 0 ? m_msPerPixel : 10;
  const int moved = static_cast<int>(now - m_lastTick) / perPixel;
  m_offset -= moved;
  // The tick is kept until a whole pixel is due, so short frames add up: at 20 ms per pixel and 8
  // ms frames, the third frame (24 ms) moves one pixel.
  if (moved > 0) m_lastTick = now;

  if (clip.right + m_offset + firstWidth < clip.left) {
    if (!m_queue.IsEmpty()) {
      m_queue.RemoveHead();
      // The next item becomes the head; adding the dropped width leaves it where it was on the
      // screen.
      m_offset += firstWidth;
    } else {
      m_offset = 0;
      RebuildMarquee();
    }
  }
}
