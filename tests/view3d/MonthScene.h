#pragma once
// The month's part of the calendar scene without a window: a rig root with the
// grid frame at its place, the slots and the digit meshes, and frames stepped
// as the window steps them (cells, then the scene moved by the milliseconds).
#include "view3d/MonthGlyphs.h"

namespace viewtest {

struct MonthScene {
  CDirect3DRMFrame rig, grid;
  CMonthGlyphs glyphs;

  MonthScene() {
    rig.Create(nullptr);
    grid.Create(&rig);
    grid.SetPosition(-22.5f, 5.0f, 0.0f);
    glyphs.LayoutSlots(&grid);
    glyphs.LoadDigitMeshes();
  }
  CDigitLinkList& Pool() { return glyphs.GetPool(); }
  bool Show(int year, int month) {
    int first = 0, days = 0;
    if (!GetMonthInfo(year, month, first, days)) return false;
    glyphs.PlaceGlyphs(year, month, first, days);
    glyphs.AttachCells(&rig);
    return true;
  }
  void Frame(int ms) {
    Pool().SetElapsed(ms);
    Pool().Step();
    Pool().SyncSettled(&rig);
    rig.GetInterface()->Move(static_cast<float>(ms));
  }
};

}  // namespace viewtest
