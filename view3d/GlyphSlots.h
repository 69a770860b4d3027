#pragma once
// The places of the month grid where glyphs stand: two digit slots for each of
// the 37 day positions (7 columns, row by row), four year digits, two month
// digits and the seven weekday names. Each slot is a frame under the grid frame,
// named by its link number.
#include <memory>
#include <vector>

#include "platform/OwningList.h"
#include "view3d/Direct3DRMFrame.h"

namespace glyphslots {

inline constexpr int kDayPositions = 37;
inline constexpr int kFirstYearLink = 2 * kDayPositions;  // 74..77, thousands to units
inline constexpr int kMonthTensLink = 78;
inline constexpr int kMonthUnitsLink = 79;
inline constexpr int kFirstWeekdayLink = 100;  // 100..106, Sunday to Saturday

// Link numbers in the order the slots are made: for each day position the tens
// then the units slot, then 74..79, then 100..106.
std::vector<int> LinksInOrder();
// The slot's position relative to the grid frame; false for a link that names no slot.
bool PositionOf(int link, D3DVECTOR& position);

}  // namespace glyphslots

struct GlyphSlot {
  std::unique_ptr<CDirect3DRMFrame> frame;
  int linkNo = 0;
};

// The slots in the order they were made; destroying the list deletes every
// slot's frame wrapper and every slot.
class CSlotList : public COwningList<GlyphSlot> {
 public:
  // Makes every slot under the grid frame.
  void Layout(CDirect3DRMFrame* grid);
  // The slot of a link number, nullptr for none.
  GlyphSlot* Find(int link) const;
};
