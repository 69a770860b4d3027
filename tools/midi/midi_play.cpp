// Plays a built-in piece or a MIDI file through the program's player, on the
// audio device or offline into a wave file.
//
//   midi_play <resource id | file.mid> [--repeat] [--wav out.wav]
//
// With --wav nothing is played: the piece is rendered as fast as the machine
// allows until it has finished, plus two seconds of its last sound.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/music/DirectMusicPlayer.h"
#include "platform/music/OfflineMusicOutput.h"
#include "platform/Cp932.h"

namespace {

// Least significant byte first, the order RIFF uses: 44100 in four bytes is 44 AC 00 00.
void Put(std::ofstream& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Stores 16-bit stereo PCM behind a 44-byte header. The channel count is fixed at two, so the
// samples must alternate left and right.
bool WriteWave(const std::string& path, const std::vector<float>& interleaved, int rate) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::uint32_t data = static_cast<std::uint32_t>(interleaved.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes, hence 36 of the 44 header bytes plus the data.
  Put(out, 36 + data, 4);
  out.write("WAVEfmt ", 8);
  Put(out, 16, 4);
  Put(out, 1, 2);
  Put(out, 2, 2);
  Put(out, rate, 4);
  // A frame is two channels of two bytes, so 44100 Hz makes 176400 bytes a second.
  Put(out, rate * 4, 4);
  Put(out, 4, 2);
  Put(out, 16, 2);
  out.write("data", 4);
  Put(out, data, 4);
  for (float s : interleaved) {
    // Clamped before scaling, because converting a float outside the 16-bit range is undefined;
    // 1.5 is stored as 32767.
    float c = s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : s);
    Put(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(c * 32767.0f)), 2);
  }
  return out.good();
}

// The chain stops at the first step that fails. Both modes run it before Load and Play.
bool Prepare(CDirectMusicPlayer& p) {
  return p.InitCOM() && p.CreatePerformance() && p.InitPerformance() && p.AddDefaultPort() && p.CreateLoader();
}

// An argument that is a decimal number to its last character is a resource id, anything else a
// path. "12" loads resource 12, while "12.mid" stops the conversion at the dot and loads a file.
BOOL Load(CDirectMusicPlayer& p, const std::string& what, BOOL repeat) {
  char* end = nullptr;
  unsigned long id = std::strtoul(what.c_str(), &end, 10);
  if (end && *end == '\0' && !what.empty()) return p.LoadMidiResource(static_cast<UINT>(id), repeat);
  return p.LoadMidiFile(cp932::FromUtf8(what), repeat);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: midi_play <resource id | file.mid> [--repeat] [--wav out.wav]\n");
    return 2;
  }
  BOOL repeat = FALSE;
  std::string wav;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--repeat") == 0)
      repeat = TRUE;
    else if (std::strcmp(argv[i], "--wav") == 0 && i + 1 < argc)
      wav = argv[++i];
  }

  if (!wav.empty()) {
    auto out = std::make_unique<COfflineMusicOutput>();
    // Ownership moves into the player on the next line, so the raw pointer for rendering is taken
    // first.
    COfflineMusicOutput* offline = out.get();
    CDirectMusicPlayer player(std::move(out));
    // Repeat is off here even with --repeat, since the render loop ends only when the piece
    // finishes.
    if (!Prepare(player) || !Load(player, argv[1], FALSE) || !player.Play()) {
      std::fprintf(stderr, "cannot play %s\n", argv[1]);
      return 1;
    }
    std::vector<float> all;
    // A hundredth of a second, 441 frames at 44100 Hz. The end is checked between blocks, so the
    // length is only that exact.
    const int block = offline->SampleRate() / 100;
    while (!player.IsFinished()) {
      std::vector<float> part = offline->Render(block);
      all.insert(all.end(), part.begin(), part.end());
    }
    // Taken before the tail is added; the division by 2 turns sample values into stereo frames.
    double seconds = double(all.size()) / 2 / offline->SampleRate();
    std::vector<float> tail = offline->Render(2 * offline->SampleRate());
    all.insert(all.end(), tail.begin(), tail.end());
    // Measured before WriteWave clamps, so a peak above 1.00 shows that the file is clipped.
    float peak = 0;
    for (float s : all) peak = std::max(peak, s < 0 ? -s : s);
    std::printf("%s: %.1f s, peak %.2f\n", argv[1], seconds, peak);
    return WriteWave(wav, all, offline->SampleRate()) ? 0 : 1;
  }

  CDirectMusicPlayer& player = TheDirectMusicPlayer();
  if (!Prepare(player)) {
    std::fprintf(stderr, "music unavailable (no audio device or no General MIDI SoundFont)\n");
    return 1;
  }
  if (!Load(player, argv[1], repeat) || !player.Play()) {
    std::fprintf(stderr, "cannot play %s\n", argv[1]);
    return 1;
  }
  while (!player.IsFinished()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::this_thread::sleep_for(std::chrono::seconds(2));  // the last chord rings out
  return 0;
}
