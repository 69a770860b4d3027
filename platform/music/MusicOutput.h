#pragma once
// Where the synthesizer's sound goes. The player renders on demand; an output
// either pulls the sound into an audio device on the device's own thread or, for
// rendering without a device, hands it to whoever asks for it.
#include <memory>

typedef struct _fluid_hashtable_t fluid_settings_t;

// Sound on demand: stereo, 32-bit float, at SampleRate() frames a second. Render
// may be called from any thread; each call advances the music by that many frames.
class IMusicRenderSource {
 public:
  virtual ~IMusicRenderSource() = default;
  virtual void Render(int frames, float* left, float* right) = 0;
  virtual int SampleRate() const = 0;
};

class IMusicOutput {
 public:
  virtual ~IMusicOutput() = default;
  // Starts taking sound from source; false when the output cannot be opened (no
  // audio device). settings are the synthesizer's, for the device's parameters.
  virtual bool Open(fluid_settings_t* settings, IMusicRenderSource* source) = 0;
  // Stops taking sound; after it returns, source is no longer called.
  virtual void Close() = 0;
};

// The default audio device of the desktop.
std::unique_ptr<IMusicOutput> MakeDeviceMusicOutput();
