/*
 * Maps link numbers to places on the month grid and builds one frame for each. Layout walks the
 * numbers from LinksInOrder, asks PositionOf for the coordinates and appends the slot; Find later
 * scans that same list by number. The two functions must agree: Layout relies on PositionOf to
 * fill the position, so each link that is listed needs a branch there.
 */
#include "view3d/GlyphSlots.h"

namespace glyphslots {

std::vector<int> LinksInOrder() {
  std::vector<int> links;
  for (int i = 0; i < kDayPositions; ++i) {
    links.push_back(2 * i);
    links.push_back(2 * i + 1);
  }
  for (int link = kFirstYearLink; link <= kMonthUnitsLink; ++link) links.push_back(link);
  for (int k = 0; k < 7; ++k) links.push_back(kFirstWeekdayLink + k);
  return links;
}

bool PositionOf(int link, D3DVECTOR& position) {
  if (link >= 0 && link < kFirstYearLink) {
    // Two links share one day position, the odd one standing 2.5 further right. Link 17 gives i =
    // 8, so column 1 and row 1: x = 7 + 2.5 = 9.5, y = -4.5.
    const int i = link / 2;
    const float x = 7.0f * static_cast<float>(i % 7) + (link % 2 == 1 ? 2.5f : 0.0f);
    position = {x, -4.5f * static_cast<float>(i / 7), 0.0f};
    return true;
  }
  if (link >= kFirstYearLink && link <= kFirstYearLink + 3) {
    position = {5.0f + 2.5f * static_cast<float>(link - kFirstYearLink), 11.25f, 0.0f};
    return true;
  }
  if (link == kMonthTensLink || link == kMonthUnitsLink) {
    position = {link == kMonthTensLink ? 20.0f : 22.5f, 11.25f, 0.0f};
    return true;
  }
  if (link >= kFirstWeekdayLink && link < kFirstWeekdayLink + 7) {
    // 1.25 is half the distance between the tens and the units slot, so a name stands centred
    // above its column's digits.
    position = {7.0f * static_cast<float>(link - kFirstWeekdayLink) + 1.25f, 4.5f, 0.0f};
    return true;
  }
  return false;
}

}  // namespace glyphslots

void CSlotList::Layout(CDirect3DRMFrame* grid) {
  for (int link : glyphslots::LinksInOrder()) {
    auto slot = std::make_unique<GlyphSlot>();
    slot->linkNo = link;
    slot->frame = std::make_unique<CDirect3DRMFrame>();
    slot->frame->Create(grid);
    D3DVECTOR p;
    glyphslots::PositionOf(link, p);
    slot->frame->SetPosition(p.x, p.y, p.z);
    AddTail(std::move(slot));
  }
}

GlyphSlot* CSlotList::Find(int link) const {
  for (GlyphSlot& slot : *this)
    if (slot.linkNo == link) return &slot;
  return nullptr;
}
