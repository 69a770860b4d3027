#include "platform/music/SynthSession.h"

#include <fluidsynth.h>

#include <algorithm>
#include <string>

#include "platform/Trace.h"

namespace {

// Loudness of the mix: our pieces peak a little below full scale with it.
constexpr double kGain = 0.6;

void LogToTrace(int level, const char* message, void*) {
  if (level <= FLUID_WARN) OutputDebugString(std::string("fluidsynth: ") + message);
}

// FluidSynth's messages go to the trace, never straight to the terminal.
void RouteLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
      fluid_set_log_function(level, level <= FLUID_WARN ? LogToTrace : nullptr, nullptr);
    }
  });
}

}  // namespace

CSynthSession::~CSynthSession() { Destroy(); }

bool CSynthSession::CreateSettings() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_settings) return true;
  RouteLog();
  m_settings = new_fluid_settings();
  if (!m_settings) return false;
  fluid_settings_setnum(m_settings, "synth.sample-rate", kSampleRate);
  // Locking the samples into memory needs privileges a desktop user lacks.
  fluid_settings_setint(m_settings, "synth.lock-memory", 0);
  // The player keeps the sound of a piece's last notes ringing at its end; every
  // load and stop resets the synthesizer itself.
  fluid_settings_setint(m_settings, "player.reset-synth", 0);
  fluid_settings_setstr(m_settings, "player.timing-source", "sample");
  return true;
}

bool CSynthSession::CreateSynth() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_synth) return true;
  if (!m_settings) return false;
  m_synth = new_fluid_synth(m_settings);
  return m_synth != nullptr;
}

bool CSynthSession::Configure() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_synth) return false;
  fluid_synth_set_gain(m_synth, static_cast<float>(kGain));
  return fluid_synth_set_polyphony(m_synth, 256) == FLUID_OK;
}

bool CSynthSession::LoadSoundFont(const std::string& path) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_synth || !fluid_is_soundfont(path.c_str())) return false;
  return fluid_synth_sfload(m_synth, path.c_str(), 1) != FLUID_FAILED;
}

void CSynthSession::StartPiece(std::span<const unsigned char> smf, int passes) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_synth) return;
  SilenceLocked();
  // A clean start: controllers and programs as after power-on, effects cleared
  // and on again.
  fluid_synth_system_reset(m_synth);
  fluid_synth_reverb_on(m_synth, -1, 1);
  fluid_synth_chorus_on(m_synth, -1, 1);
  m_passes = passes;
  m_pass = 0;
  m_lastTick = 0;
  m_ended = false;
  m_player = new_fluid_player(m_synth);
  if (!m_player) return;
  fluid_player_set_tick_callback(m_player, &CSynthSession::OnTick, this);
  if (fluid_player_add_mem(m_player, smf.data(), smf.size()) != FLUID_OK) {
    delete_fluid_player(m_player);
    m_player = nullptr;
    return;
  }
  fluid_player_set_loop(m_player, passes);
  fluid_player_play(m_player);
}

void CSynthSession::Silence() {
  std::lock_guard<std::mutex> guard(m_lock);
  SilenceLocked();
}

void CSynthSession::SilenceLocked() {
  if (m_player) {
    fluid_player_stop(m_player);
    delete_fluid_player(m_player);
    m_player = nullptr;
  }
  if (m_synth) {
    // The player only releases its notes when it stops: cut every voice (each
    // fades within one block of 64 frames, without a click) and switch the
    // effects off, since the reverberation would ring on for seconds.
    fluid_synth_all_sounds_off(m_synth, -1);
    fluid_synth_reverb_on(m_synth, -1, 0);
    fluid_synth_chorus_on(m_synth, -1, 0);
  }
}

// FluidSynth's file player calls this with its position after each step. A new
// pass starts at tick 0; the piece has ended when the last pass reaches the end
// of the file. The player's own "done" comes only after the last voice and a
// grace period of seconds have passed, too late for "finished".
int CSynthSession::OnTick(void* data, int tick) {
  auto* self = static_cast<CSynthSession*>(data);
  if (tick < self->m_lastTick) ++self->m_pass;
  self->m_lastTick = tick;
  if (self->m_pass >= self->m_passes - 1 && tick >= fluid_player_get_total_ticks(self->m_player)) self->m_ended = true;
  return FLUID_OK;
}

bool CSynthSession::PieceDone() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return !m_player || m_ended || fluid_player_get_status(m_player) == FLUID_PLAYER_DONE;
}

void CSynthSession::Destroy() {
  std::lock_guard<std::mutex> guard(m_lock);
  SilenceLocked();
  if (m_synth) delete_fluid_synth(m_synth);
  m_synth = nullptr;
  if (m_settings) delete_fluid_settings(m_settings);
  m_settings = nullptr;
}

void CSynthSession::Render(int frames, float* left, float* right) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_synth) {
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    return;
  }
  fluid_synth_write_float(m_synth, frames, left, 0, 1, right, 0, 1);
}
