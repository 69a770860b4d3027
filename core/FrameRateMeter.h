#pragma once
// The once-a-second figures of the frame loop: the frame rate of the last second
// and the periodic refresh of the month (every sixtieth counted tick).
#include <optional>
#include <string>

#include "platform/WinTypes.h"

class CFrameRateMeter {
 public:
  static constexpr int kRefreshTicks = 60;

  struct Reading {
    std::string text;      // "%02.1f fps"
    bool refresh = false;  // the month is to be shown again
  };

  void CountFrame() { ++m_frames; }
  int Frames() const { return m_frames; }
  // Timer ticks counted since the start (the first tick only sets the time base).
  int Ticks() const { return m_ticks; }

  // One timer tick at `now`. The first tick gives no reading.
  std::optional<Reading> OnTimer(DWORD now);

  // The text for `frames` frames drawn in `ms` milliseconds.
  static std::string FormatRate(int frames, DWORD ms);

 private:
  int m_frames = 0;
  int m_ticks = 0;
  bool m_hasPrevious = false;
  DWORD m_previous = 0;
};
