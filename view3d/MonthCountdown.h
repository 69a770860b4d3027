#pragma once
// The frames after a month change at which the month is finished: the day
// colours in the 20th frame, the named-day request in the 34th, the background
// picture in the 44th. A month change during the countdown starts it again, so
// the steps of the earlier month not yet reached are skipped.
class CMonthCountdown {
 public:
  static constexpr int kFrames = 45;
  enum class Event { None, Colour, NamedDays, Background };

  void Restart() { m_count = kFrames; }
  // After the render of every frame.
  Event Step() {
    if (m_count > 0) --m_count;
    switch (m_count) {
      case 25:
        return Event::Colour;
      case 11:
        return Event::NamedDays;
      case 1:
        return Event::Background;
      default:
        return Event::None;
    }
  }
  int Get() const { return m_count; }

 private:
  int m_count = 0;
};
