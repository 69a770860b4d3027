#include "core/FrameRateMeter.h"

#include <cstdio>

std::string CFrameRateMeter::FormatRate(int frames, DWORD ms) {
  // Two ticks in the same millisecond cannot happen with a one-second timer, but a
  // zero would print "inf": count it as one millisecond.
  char text[64];
  std::snprintf(text, sizeof text, "%02.1f fps", frames * 1000.0 / (ms == 0 ? 1u : ms));
  return text;
}

std::optional<CFrameRateMeter::Reading> CFrameRateMeter::OnTimer(DWORD now) {
  std::optional<Reading> reading;
  if (m_hasPrevious) {
    reading.emplace();
    reading->text = FormatRate(m_frames, static_cast<DWORD>(now - m_previous));
    ++m_ticks;
    reading->refresh = m_ticks % kRefreshTicks == 0;
  }
  // Frames drawn before the first tick belong to no measured second.
  m_frames = 0;
  m_previous = now;
  m_hasPrevious = true;
  return reading;
}
