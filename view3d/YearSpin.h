#pragma once
// One turn of the calendar about its y axis when the shown year changes: to the
// right (+1) for an earlier year, to the left (-1) otherwise. The turn is over in
// the first frame after the half turn in which the direction's z stops growing;
// the orientation is then set straight again, which removes that frame's overshoot.
#include "view3d/Direct3DRMFrame.h"

class CYearSpin {
 public:
  static constexpr float kRate = 0.0034906578f;  // rad/ms: one turn in 1.8 s

  // A new turn (restarting one in progress) when year differs from shownYear.
  // FALSE when the year is the same and nothing starts.
  BOOL Start(int year, int shownYear, CDirect3DRMFrame& calendar);
  // Once per frame, before the scene moves.
  void Step(CDirect3DRMFrame& calendar);
  // -2, -1, 0 (not turning), 1 or 2.
  int GetSpin() const { return m_spin; }

 private:
  int m_spin = 0;
  double m_lastZ = 0.0;
};
