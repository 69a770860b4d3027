#pragma once
// An output without a device: nothing plays by itself; the music advances only
// when Render is called, by exactly the frames rendered. Tests and tools use it to
// hear a piece without waiting for it.
#include <vector>

#include "platform/music/MusicOutput.h"

class COfflineMusicOutput : public IMusicOutput {
 public:
  bool Open(fluid_settings_t* settings, IMusicRenderSource* source) override;
  void Close() override;

  bool IsOpen() const { return m_source != nullptr; }
  int SampleRate() const;
  // The next frames as interleaved stereo (left, right, left...); empty while closed.
  std::vector<float> Render(int frames);

 private:
  IMusicRenderSource* m_source = nullptr;
};
