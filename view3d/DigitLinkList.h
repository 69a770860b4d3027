#pragma once
// The glyph pool of the month view. Glyphs are reused across month changes: a
// glyph of the new month is first claimed from the glyphs on screen that show
// the same digit or weekday name; claimed glyphs travel to their new slots,
// unclaimed ones disappear, new ones appear turned over at their slots, and the
// settled glyphs tumble in step with one leading glyph. Only the user-interface
// thread touches it.
#include <list>
#include <memory>

#include "platform/WinTypes.h"
#include "view3d/GlyphCell.h"

class CDigitLinkList {
 public:
  using Cells = std::list<std::unique_ptr<GlyphCell>>;

  CDigitLinkList() = default;
  CDigitLinkList(const CDigitLinkList&) = delete;
  CDigitLinkList& operator=(const CDigitLinkList&) = delete;

  // Takes a new cell at the end of the list.
  GlyphCell& Append(std::unique_ptr<GlyphCell> cell);

  // Gives a free glyph of that Number the link and the day: of the free ones
  // (no NextLinkNo yet, not leaving), the one with the second smallest
  // CurrentLinkNo, else the only one. FALSE when there is none.
  BOOL Claim(int number, int link, int day);
  // Claims become targets: claimed and new glyphs start moving (new ones
  // turned over), every other glyph leaves.
  void AdvanceTargets();
  // The first glyph bound for link joins the slot frame and turns (the slot
  // about (1, 1, 0) relative to the rig, the glyph about its own y axis).
  void AttachToSlot(int link, CDirect3DRMFrame* slotFrame, CDirect3DRMFrame* rig);

  // One frame of the glyph states, after SetElapsed with the frame's milliseconds.
  void SetElapsed(int ms) { m_elapsed = ms; }
  void Step();
  // The settled glyphs take the orientation of the first settled one.
  void SyncSettled(CDirect3DRMFrame* rig);

  // The progressive-mesh detail of every glyph (0.0 to 1.0); the visuals are
  // built anew and show the mesh's own colour until coloured again.
  void SetDetail(float detail);
  void SetCellDetail(GlyphCell& cell, float detail);
  void BuildVisual(GlyphCell& cell);

  // Colours (0.0 to 1.0) of the glyphs of a day that have a visual.
  void SetDayColor(float red, float green, float blue, int day);
  void RandomDayColor(int day);
  void RandomFaceColors(int day);

  void SetBlinkPeriod(int ms) { m_blinkPeriod = ms; }
  int GetBlinkPeriod() const { return m_blinkPeriod; }
  void BlinkDay(int day);

  // The day of the glyph whose visual is key: 0 for a glyph that is no day, -1
  // for none (or an empty key, or a leaving glyph).
  int DayFromKey(const CDirect3DRMMeshBuilder3* key) const;

  const Cells& GetCells() const { return m_cells; }
  int GetCount() const { return static_cast<int>(m_cells.size()); }

  // The render flags of a glyph that is shown and one that is see-through.
  static constexpr DWORD kShownFlags = 3;       // blended and sorted transparency
  static constexpr DWORD kSeeThroughFlags = 2;  // sorted transparency

 private:
  void BlinkStep(GlyphCell& cell);
  static bool MoveStep(GlyphCell& cell);
  static void DropVisual(GlyphCell& cell);
  static void SetRenderFlags(GlyphCell& cell, DWORD flags);

  Cells m_cells;
  int m_blinkPeriod = 0;
  int m_elapsed = 0;
};
