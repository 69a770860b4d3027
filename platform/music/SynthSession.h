#pragma once
// FluidSynth underneath the player: its settings, the synthesizer with a General
// MIDI SoundFont, and the file player of the current piece. Every use of the
// synthesizer and of the file player happens under one lock, the rendering of the
// audio thread included, so that a piece can be replaced while the device plays.
#include <mutex>
#include <span>
#include <string>

#include "platform/music/MusicOutput.h"

typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_player_t fluid_player_t;

class CSynthSession : public IMusicRenderSource {
 public:
  static constexpr int kSampleRate = 44100;

  CSynthSession() = default;
  CSynthSession(const CSynthSession&) = delete;
  CSynthSession& operator=(const CSynthSession&) = delete;
  ~CSynthSession() override;

  // The settings; true when they exist afterwards.
  bool CreateSettings();
  fluid_settings_t* Settings() const { return m_settings; }
  // The synthesizer over the settings; true when it exists afterwards.
  bool CreateSynth();
  bool HasSynth() const { return m_synth != nullptr; }
  // Loudness and voices; false without a synthesizer.
  bool Configure();
  // Loads a SoundFont; false when it is not one or cannot be read.
  bool LoadSoundFont(const std::string& path);

  // Plays a Standard MIDI File from its beginning, passes times in a row; the
  // piece that played before is silenced first.
  void StartPiece(std::span<const unsigned char> smf, int passes);
  // Ends the piece and every sound at once, reverberation included.
  void Silence();
  // The piece started last has played all its passes (true when none plays).
  bool PieceDone() const;

  // Releases the file player, the synthesizer and the settings.
  void Destroy();

  void Render(int frames, float* left, float* right) override;
  int SampleRate() const override { return kSampleRate; }

 private:
  void SilenceLocked();
  static int OnTick(void* data, int tick);

  mutable std::mutex m_lock;
  fluid_settings_t* m_settings = nullptr;
  fluid_synth_t* m_synth = nullptr;
  fluid_player_t* m_player = nullptr;
  // Progress of the current piece, kept by the player's tick callback.
  int m_passes = 1;
  int m_pass = 0;
  int m_lastTick = 0;
  bool m_ended = false;
};
