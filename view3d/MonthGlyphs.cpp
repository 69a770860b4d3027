/*
 * Works out which digits and weekday names a month needs and provides a glyph for each.
 * LayoutSlots and LoadDigitMeshes come first, since new digits are duplicates of the loaded meshes
 * and AttachCells walks the slots. For each month PlaceGlyphs claims a glyph from the pool or
 * makes one, and AttachCells then turns the claims into targets and offers the pool every slot.
 */
#include "view3d/MonthGlyphs.h"

#include <chrono>
#include <cstdio>

namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

BOOL GetMonthInfo(int year, int month, int& firstWeekday, int& dayCount) {
  // The upper bound keeps year / 1000 a single digit; 10 would be the Number of a weekday name.
  // Years below 1000 show a leading 0.
  if (year < 100 || year > 9999 || month < 1 || month > 12) return FALSE;
  using namespace std::chrono;
  const sys_days first = std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(month)) / 1;
  // c_encoding counts from 0 for Sunday. 1 March 2024, a Friday, gives 5 and so 6.
  firstWeekday = static_cast<int>(weekday(first).c_encoding()) + 1;
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  dayCount = kDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
  return TRUE;
}

std::vector<MonthGlyphItem> MonthGlyphItems(int year, int month, int firstWeekday, int dayCount) {
  std::vector<MonthGlyphItem> items;
  // This is the tens slot of day 1. With firstWeekday 6 it is 10, so day 1 shows its digit in slot
  // 11 and day 10 uses 28 and 29. The longest case, 31 days from a Saturday, ends at slot 73, just
  // below the year.
  int link = 2 * firstWeekday - 2;
  for (int d = 1; d <= dayCount; ++d) {
    if (d >= 10) items.push_back({d / 10, link, d});
    items.push_back({d % 10, link + 1, d});
    link += 2;
  }
  const int yearLink = glyphslots::kFirstYearLink;
  items.push_back({year / 1000, yearLink, 0});
  items.push_back({(year / 100) % 10, yearLink + 1, 0});
  items.push_back({(year / 10) % 10, yearLink + 2, 0});
  items.push_back({year % 10, yearLink + 3, 0});
  if (month >= 10) items.push_back({month / 10, glyphslots::kMonthTensLink, 0});
  items.push_back({month % 10, glyphslots::kMonthUnitsLink, 0});
  for (int k = 0; k < 7; ++k) items.push_back({10 + k, glyphslots::kFirstWeekdayLink + k, 0});
  return items;
}

void CMonthGlyphs::LayoutSlots(CDirect3DRMFrame* grid) { m_slots.Layout(grid); }

void CMonthGlyphs::LoadDigitMeshes() {
  for (int i = 0; i < 10; ++i) {
    auto mesh = std::make_unique<CDirect3DRMProgressiveMesh>();
    mesh->Create();
    char name[16];
    std::snprintf(name, sizeof name, "n%d_pm.x", i);
    mesh->LoadFromResource(name);
    m_digits[static_cast<std::size_t>(i)] = std::move(mesh);
  }
}

void CMonthGlyphs::PlaceGlyphs(int year, int month, int firstWeekday, int dayCount) {
  for (const MonthGlyphItem& item : MonthGlyphItems(year, month, firstWeekday, dayCount))
    if (!m_pool.Claim(item.Number, item.link, item.day)) NewGlyphCell(item.Number, item.link, item.day);
}

void CMonthGlyphs::AttachCells(CDirect3DRMFrame* rig) {
  m_pool.AdvanceTargets();
  for (GlyphSlot& slot : m_slots) m_pool.AttachToSlot(slot.linkNo, slot.frame.get(), rig);
}

void CMonthGlyphs::NewGlyphCell(int number, int link, int day) {
  auto cell = std::make_unique<GlyphCell>();
  cell->Number = number;
  // Only the claim is set; CurrentLinkNo stays 0 until the claims are advanced in AttachCells.
  cell->NextLinkNo = link;
  cell->day = day;
  cell->cellFrame = std::make_unique<CDirect3DRMFrame>();
  cell->cellFrame->Create(nullptr);
  if (number >= 0 && number <= 9) {
    // The cell owns its duplicate, so the loaded digit stays untouched as the pattern for later
    // glyphs. If no digit mesh is held, the cell gets none.
    if (CDirect3DRMProgressiveMesh* digit = m_digits[static_cast<std::size_t>(number)].get())
      cell->mesh.reset(digit->Duplicate());
  } else {
    cell->mesh = LoadWeekdayMesh(number);
  }
  cell->offsetFrame = std::make_unique<CDirect3DRMFrame>();
  cell->offsetFrame->Create(nullptr);
  cell->cellFrame->AddChild(cell->offsetFrame.get());
  if (rm::Frame* offset = cell->offsetFrame->GetInterface()) offset->SetName("Offset Frame");
  rm::Box box;
  const bool hasMesh = cell->mesh && cell->mesh->GetInterface() && Succeeded(cell->mesh->GetInterface()->GetBox(&box));
  if (hasMesh) {
    // Shifts by minus the box's centre: for x from 1 to 3 the offset is -1 - 1 = -2. Digits and
    // names of different widths thus all stand centred on their slots.
    cell->offsetFrame->SetPosition(-box.min.x - (box.max.x - box.min.x) / 2, -box.min.y - (box.max.y - box.min.y) / 2,
                                   -box.min.z - (box.max.z - box.min.z) / 2);
  }
  // The pool owns the cell from here on and cell is empty, so the detail is set through the
  // returned reference.
  GlyphCell& added = m_pool.Append(std::move(cell));
  if (hasMesh) m_pool.SetCellDetail(added, m_detail);
}

std::unique_ptr<CDirect3DRMProgressiveMesh> CMonthGlyphs::LoadWeekdayMesh(int number) {
  static const char* const kNames[7] = {"sun_pm.x", "mon_pm.x", "tue_pm.x", "wed_pm.x",
                                        "thu_pm.x", "fri_pm.x", "sat_pm.x"};
  if (number < 10 || number > 16) return nullptr;
  auto mesh = std::make_unique<CDirect3DRMProgressiveMesh>();
  if (!mesh->Create() || !mesh->LoadFromResource(kNames[number - 10])) return nullptr;
  return mesh;
}

void CMonthGlyphs::SetDetail(float detail) {
  // Remembered as well as applied, so that glyphs made later match those already in the pool.
  m_detail = detail;
  m_pool.SetDetail(detail);
}
