#pragma once
// One glyph of the month: a digit or a weekday name with its frames, its own
// copy of the mesh, the visual built from it (also the glyph's pick key), where
// it belongs and how it moves and blinks.
#include <memory>

#include "view3d/Direct3DRMFrame.h"
#include "view3d/Direct3DRMMeshBuilder3.h"
#include "view3d/Direct3DRMProgressiveMesh.h"

// The states of a glyph (`movingflag`).
enum GlyphState : int {
  kGlyphNew = 0,
  kGlyphLeaving = 1,  // loses its visual in the next step
  kGlyphDoomed = 2,   // leaves the scene and the pool in the next step
  kGlyphSettled = 4,
  kGlyphMoving = 10,  // travelling to its slot
};

struct GlyphCell {
  std::unique_ptr<CDirect3DRMFrame> cellFrame;
  // Child of the cell frame, named "Offset Frame": carries the visual and
  // centres the mesh on the cell frame's origin.
  std::unique_ptr<CDirect3DRMFrame> offsetFrame;
  std::unique_ptr<CDirect3DRMProgressiveMesh> mesh;
  std::unique_ptr<CDirect3DRMMeshBuilder3> builder;  // empty: no visual
  int Number = 0;                                    // 0..9 a digit, 10..16 the weekday names Sunday..Saturday
  int CurrentLinkNo = 0;                             // the slot it belongs to; 0 while new or leaving
  int NextLinkNo = 0;                                // claimed for the month being set up; 0 when free
  int movingflag = kGlyphNew;
  int day = 0;                            // day of the month; 0 for year, month and weekday glyphs; -1 leaving
  CDirect3DRMFrame* slotFrame = nullptr;  // not owned
  int blinkFlag = 0;
  int blinkTimer = 0;  // milliseconds
  int blinkPhase = 1;  // 1 shown, -1 see-through
};
