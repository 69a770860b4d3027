#pragma once
// How a month becomes glyphs: the slots of the grid, the ten digit meshes
// loaded once, the month's facts, the glyphs of a month in their fixed order
// (the order decides which glyph a claim takes), new glyphs and their
// attachment to the slots. The calendar window owns one and drives it; it needs
// no window, only the scene's frames.
#include <array>
#include <memory>
#include <vector>

#include "view3d/DigitLinkList.h"
#include "view3d/GlyphSlots.h"

// One glyph of a month: what it shows, the slot it goes to, the day it belongs to.
struct MonthGlyphItem {
  int Number = 0;
  int link = 0;
  int day = 0;
  bool operator==(const MonthGlyphItem&) const = default;
};

// FALSE for a year outside 100..9999 or a month outside 1..12 (nothing is
// written then). The first weekday is 1 for Sunday .. 7 for Saturday in the
// proleptic Gregorian calendar.
BOOL GetMonthInfo(int year, int month, int& firstWeekday, int& dayCount);

// The glyphs of a month in the order they are claimed: the days (tens glyph
// from day 10 on, then units), the four year digits, the month digits (tens
// only from October on) and the weekday names Sunday first.
std::vector<MonthGlyphItem> MonthGlyphItems(int year, int month, int firstWeekday, int dayCount);

class CMonthGlyphs {
 public:
  CMonthGlyphs() = default;
  CMonthGlyphs(const CMonthGlyphs&) = delete;
  CMonthGlyphs& operator=(const CMonthGlyphs&) = delete;

  // Once, when the window is built: the slots under the grid frame, then the
  // digit meshes "n0_pm.x" .. "n9_pm.x" (results not checked).
  void LayoutSlots(CDirect3DRMFrame* grid);
  void LoadDigitMeshes();

  // Every glyph of the month claimed from the pool or made anew.
  void PlaceGlyphs(int year, int month, int firstWeekday, int dayCount);
  // The claims become targets and the glyphs join their slots.
  void AttachCells(CDirect3DRMFrame* rig);
  // Makes, appends and shows a new glyph; one whose mesh cannot be made stays
  // without a visual.
  void NewGlyphCell(int number, int link, int day);
  // The mesh of a weekday name (Number 10..16), nullptr for another Number or
  // when it cannot be loaded.
  static std::unique_ptr<CDirect3DRMProgressiveMesh> LoadWeekdayMesh(int number);

  // The detail new glyphs are made with, and a rebuild of every visual.
  void SetDetail(float detail);
  float GetDetail() const { return m_detail; }

  CDigitLinkList& GetPool() { return m_pool; }
  const CDigitLinkList& GetPool() const { return m_pool; }
  const CSlotList& GetSlots() const { return m_slots; }
  CDirect3DRMProgressiveMesh* GetDigitMesh(int digit) { return m_digits.at(static_cast<std::size_t>(digit)).get(); }

 private:
  std::array<std::unique_ptr<CDirect3DRMProgressiveMesh>, 10> m_digits;
  CSlotList m_slots;
  CDigitLinkList m_pool;
  float m_detail = 0.0f;
};
