/*
 * Turns idle ticks into frame advances; both modes store the tick, so switching to real time
 * measures from the latest pass.
 */
#include "core/FrameClock.h"

std::optional<DWORD> CFrameClock::OnIdle(DWORD now, const std::function<int()>& readStep) {
  std::optional<DWORD> elapsed;
  if (m_hasPrevious) {
    if (m_realtime) {
      elapsed = static_cast<DWORD>(now - m_previous);
    } else {
      if (m_fixedStep < 0) SetFixedStep(readStep());
      elapsed = static_cast<DWORD>(m_fixedStep);
    }
  }
  m_previous = now;
  m_hasPrevious = true;
  return elapsed;
}
