/*
 * Lets tests run music without a sound device, in two separate ways. OfflinePlayer drives the real
 * player and moves it forward by pulling samples from its offline output, so time passes only as a
 * test renders. PlayWithFluidSynth instead gives a file to FluidSynth's own player and collects
 * its events through the Record callback.
 */
#include "tests/core/music/MusicTestSupport.h"

#include <gtest/gtest.h>

#include <fluidsynth.h>

#include <cmath>
#include <fstream>

#include "tools/midi/ScoreParser.h"
#include "tools/midi/SmfWriter.h"

namespace musictest {

// The raw pointer is taken before the move, which hands the output over to the player; use it only
// while player lives.
OfflinePlayer::OfflinePlayer(std::vector<std::string> soundFonts) {
  auto out = std::make_unique<COfflineMusicOutput>();
  output = out.get();
  player = std::make_unique<CDirectMusicPlayer>(std::move(out), std::move(soundFonts));
}

bool OfflinePlayer::Prepare() {
  return player->InitCOM() && player->CreatePerformance() && player->InitPerformance() && player->AddDefaultPort() &&
         player->CreateLoader();
}

Level OfflinePlayer::Render(double seconds) {
  int frames = static_cast<int>(std::lround(seconds * output->SampleRate()));
  std::vector<float> samples = output->Render(frames);
  Level level;
  double sum = 0;
  for (float s : samples) {
    level.peak = std::max(level.peak, std::fabs(s));
    sum += double(s) * s;
  }
  // With no samples the division would be 0 / 0; both values then stay 0.
  if (!samples.empty()) level.rms = std::sqrt(sum / samples.size());
  return level;
}

// Returns 0 when the piece is finished or not started at the call. The result is a whole number of
// steps, so it can exceed the true end by up to one step; stepSeconds must be above zero.
double OfflinePlayer::RenderUntilFinished(double maxSeconds, double stepSeconds) {
  double rendered = 0;
  while (!player->IsFinished()) {
    if (rendered >= maxSeconds) return -1;
    Render(stepSeconds);
    rendered += stepSeconds;
  }
  return rendered;
}

std::vector<unsigned char> CompileScore(const std::string& scoreText) {
  midiscore::Score score = midiscore::ParseScore(scoreText);
  std::vector<std::uint8_t> bytes = midiscore::WriteSmf(score);
  return {bytes.begin(), bytes.end()};
}

// One whole-note chord fills a 4/4 bar, so the repeat count is the length in bars.
std::string SustainedScore(int bars) {
  std::string text =
      "title Test\ntempo 120\nmeter 4/4\n"
      "track Organ channel 1 program 16 volume 110 reverb 127\n"
      "pattern held\n  o4 q100 [ceg]1\nend\n"
      "play held*" +
      std::to_string(bars) + "\n";
  return text;
}

namespace {

struct Capture {
  fluid_player_t* player = nullptr;
  PlayedFile* out = nullptr;
};

// Stores the event without passing it on to the synthesizer. Types other than those handled below
// keep both data values at 0.
int Record(void* data, fluid_midi_event_t* event) {
  auto* c = static_cast<Capture*>(data);
  PlayedEvent e{fluid_midi_event_get_type(event), fluid_midi_event_get_channel(event), 0, 0,
                fluid_player_get_current_tick(c->player)};
  if (e.type == 0x90 || e.type == 0x80) {
    e.data1 = fluid_midi_event_get_key(event);
    e.data2 = fluid_midi_event_get_velocity(event);
    // MIDI lets a note-on with velocity 0 stand for a note-off; recording it as 0x80 lets callers
    // count 0x90 as real notes.
    if (e.type == 0x90 && e.data2 == 0) e.type = 0x80;
  } else if (e.type == 0xB0) {
    e.data1 = fluid_midi_event_get_control(event);
    e.data2 = fluid_midi_event_get_value(event);
  } else if (e.type == 0xC0) {
    e.data1 = fluid_midi_event_get_program(event);
  }
  c->out->events.push_back(e);
  return FLUID_OK;
}

}  // namespace

PlayedFile PlayWithFluidSynth(const std::vector<unsigned char>& smf, double maxSeconds) {
  PlayedFile result;
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setint(settings, "player.reset-synth", 0);
  fluid_synth_t* synth = new_fluid_synth(settings);
  fluid_player_t* player = new_fluid_player(synth);
  Capture capture{player, &result};
  // Only the events are wanted: the synthesizer gets none, so rendering is cheap.
  fluid_player_set_playback_callback(player, Record, &capture);
  fluid_player_add_mem(player, smf.data(), smf.size());
  fluid_player_play(player);
  const int rate = 44100, block = 64;
  std::vector<float> left(block), right(block);
  long frames = 0;
  // The player's own status turns to done only seconds after the end; the end is
  // where its position reaches the length of the file.
  while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING && frames < maxSeconds * rate) {
    // Rendering is what advances the player, so times and ticks are exact to one block of 64
    // frames, about 1.45 ms.
    fluid_synth_write_float(synth, block, left.data(), 0, 1, right.data(), 0, 1);
    frames += block;
    result.totalTicks = fluid_player_get_total_ticks(player);
    // The length is 0 until a file has been read; without the first test, 0 >= 0 would report an
    // unread file as done.
    if (result.totalTicks > 0 && fluid_player_get_current_tick(player) >= result.totalTicks) {
      result.done = true;
      break;
    }
  }
  result.seconds = double(frames) / rate;
  // Taken down in reverse order of creation, since the player uses the synthesizer and that uses
  // the settings.
  delete_fluid_player(player);
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return result;
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed ASSERT returns from this helper alone; the calling test runs on.
  ASSERT_TRUE(out.good()) << path;
}

}  // namespace musictest
