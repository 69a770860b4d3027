#pragma once
// The time base of the frame loop: one frame per idle pass, advanced either by the
// real milliseconds since the previous pass or by a fixed step from the settings.
// Tick counts are 32-bit milliseconds; differences are taken unsigned, so they stay
// right across the counter's wrap.
#include <functional>
#include <optional>

#include "platform/WinTypes.h"

class CFrameClock {
 public:
  void SetRealtime(bool realtime) { m_realtime = realtime; }
  bool IsRealtime() const { return m_realtime; }

  // The step is read from the settings at the next fixed-step frame.
  void ForgetFixedStep() { m_fixedStep = -1; }
  // A step below 1 ms counts as 1 ms.
  void SetFixedStep(int ms) { m_fixedStep = ms < 1 ? 1 : ms; }
  // -1 while it is to be read again.
  int FixedStep() const { return m_fixedStep; }

  // One idle pass at tick `now`: the milliseconds to advance the frame by, or
  // nothing at the very first pass (there is no previous time yet). `readStep`
  // gives the fixed step from the settings when it is not known.
  std::optional<DWORD> OnIdle(DWORD now, const std::function<int()>& readStep);

 private:
  bool m_realtime = true;
  int m_fixedStep = -1;
  bool m_hasPrevious = false;
  DWORD m_previous = 0;
};
