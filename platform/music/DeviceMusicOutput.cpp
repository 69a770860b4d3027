// The desktop's audio device through FluidSynth's audio drivers, driven by our
// own callback so that the synthesizer renders only under the player's lock.
#include <fluidsynth.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/music/MusicOutput.h"
#include "platform/Trace.h"

#ifdef LUMI_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace {

// Drivers tried in this order. The sound server first (PipeWire serves it too),
// then the kernel's devices. JACK is left out because its client may start a
// server of its own, and the "file" driver would write a wave file into the
// working folder.
const char* const kDrivers[] = {"pulseaudio", "alsa", "oss"};

#ifdef LUMI_HAVE_ALSA
// ALSA reports a missing sound card on stderr by itself; a machine without one
// simply has no music.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

bool DriverAvailable(fluid_settings_t* settings, const char* name) {
  struct Search {
    const char* name;
    bool found;
  } search{name, false};
  fluid_settings_foreach_option(settings, "audio.driver", &search, [](void* data, const char*, const char* option) {
    auto* s = static_cast<Search*>(data);
    if (std::strcmp(s->name, option) == 0) s->found = true;
  });
  return search.found;
}

class CDeviceMusicOutput : public IMusicOutput {
 public:
  ~CDeviceMusicOutput() override { Close(); }

  bool Open(fluid_settings_t* settings, IMusicRenderSource* source) override {
    Close();
    if (!settings || !source) return false;
    m_source = source;
#ifdef LUMI_HAVE_ALSA
    snd_lib_error_set_handler(QuietAlsa);
#endif
    for (const char* name : kDrivers) {
      if (!DriverAvailable(settings, name)) continue;
      fluid_settings_setstr(settings, "audio.driver", name);
      m_driver = new_fluid_audio_driver2(settings, &CDeviceMusicOutput::Pull, this);
      if (m_driver) {
        OutputDebugString(std::string("music: audio driver ") + name);
        return true;
      }
    }
    m_source = nullptr;
    return false;
  }

  void Close() override {
    if (m_driver) delete_fluid_audio_driver(m_driver);
    m_driver = nullptr;
    m_source = nullptr;
  }

 private:
  static int Pull(void* data, int len, int nfx, float* fx[], int nout, float* out[]) {
    auto* self = static_cast<CDeviceMusicOutput*>(data);
    for (int i = 0; i < nfx; ++i) std::fill(fx[i], fx[i] + len, 0.0f);
    for (int i = 0; i < nout; ++i) std::fill(out[i], out[i] + len, 0.0f);
    if (nout >= 2) {
      self->m_source->Render(len, out[0], out[1]);
    } else if (nout == 1) {
      self->m_mono.assign(len, 0.0f);
      self->m_source->Render(len, out[0], self->m_mono.data());
      for (int i = 0; i < len; ++i) out[0][i] = 0.5f * (out[0][i] + self->m_mono[i]);
    }
    return FLUID_OK;
  }

  fluid_audio_driver_t* m_driver = nullptr;
  IMusicRenderSource* m_source = nullptr;
  std::vector<float> m_mono;
};

}  // namespace

std::unique_ptr<IMusicOutput> MakeDeviceMusicOutput() { return std::make_unique<CDeviceMusicOutput>(); }
