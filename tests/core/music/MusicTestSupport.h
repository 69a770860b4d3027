#pragma once
// Helpers of the music tests: a player prepared with an offline output, rendering
// by the second, and small Standard MIDI Files written with our score tools.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/music/DirectMusicPlayer.h"
#include "platform/music/OfflineMusicOutput.h"

namespace musictest {

struct Level {
  float peak = 0;
  double rms = 0;
};

// A player whose sound is rendered on demand; Prepare runs the five steps.
struct OfflinePlayer {
  explicit OfflinePlayer(std::vector<std::string> soundFonts = StandardSoundFontPaths());
  bool Prepare();
  // Renders seconds of music and measures them.
  Level Render(double seconds);
  // Renders in steps of stepSeconds until the player reports the piece finished;
  // the seconds rendered, or -1 when it has not finished within maxSeconds.
  double RenderUntilFinished(double maxSeconds, double stepSeconds = 0.1);

  COfflineMusicOutput* output;
  std::unique_ptr<CDirectMusicPlayer> player;
};

// A piece in our score text, as a Standard MIDI File.
std::vector<unsigned char> CompileScore(const std::string& scoreText);
// A one-instrument piece of the given length in 4/4 bars at 120 bpm (2 s a bar),
// sounding until its very end.
std::string SustainedScore(int bars);

// What FluidSynth's own file player sends to the synthesizer when it plays a file:
// each event with the player's tick at that moment.
struct PlayedEvent {
  int type;     // 0x90 note-on (velocity > 0), 0x80 note-off, 0xB0, 0xC0...
  int channel;  // 0..15
  int data1;
  int data2;
  int tick;
};
struct PlayedFile {
  bool done = false;  // the player came to the file's end (it could read it)
  int totalTicks = 0;
  double seconds = 0;  // from the start to the end
  std::vector<PlayedEvent> events;
};
PlayedFile PlayWithFluidSynth(const std::vector<unsigned char>& smf, double maxSeconds = 200);

// Writes bytes to a file (path as the file system spells it, UTF-8).
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace musictest
