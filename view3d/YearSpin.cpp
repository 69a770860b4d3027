/*
 * Start sets the calendar turning and Step watches its direction each frame: states 1 and -1 are
 * the first half of the turn, 2 and -2 the second, and 0 is rest.
 */
#include "view3d/YearSpin.h"

BOOL CYearSpin::Start(int year, int shownYear, CDirect3DRMFrame& calendar) {
  if (year == shownYear) return FALSE;
  m_spin = year < shownYear ? 1 : -1;
  calendar.SetRotation(0, 1, 0, static_cast<float>(m_spin) * kRate);
  return TRUE;
}

void CYearSpin::Step(CDirect3DRMFrame& calendar) {
  if (m_spin == 0) return;
  D3DVECTOR d, up;
  calendar.GetOrientation(d, up);
  bool complete = false;
  switch (m_spin) {
    case 1:
      if (d.x < 0) {
        // Lower than any z of a unit direction, so the first frame of the second half cannot end
        // the turn.
        m_lastZ = -99.0;
        m_spin = 2;
      }
      break;
    case -1:
      if (d.x > 0) {
        m_lastZ = -99.0;
        m_spin = -2;
      }
      break;
    default:
      // z climbs towards 1 as the calendar comes round: after 0.98 and 0.999, a 0.995 ends the
      // turn.
      if (!(d.z > m_lastZ))
        complete = true;
      else
        m_lastZ = d.z;
      break;
  }
  if (!complete) return;
  m_spin = 0;
  calendar.SetRotation(0, 1, 0, 0);
  calendar.SetOrientation(0, 0, 1, 0, 1, 0);
}
