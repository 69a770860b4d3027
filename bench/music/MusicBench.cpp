// bench-music: renders every built-in piece offline, as the audio thread would.
#include <chrono>
#include <cstdio>
#include <memory>

#include "core/music/DirectMusicPlayer.h"
#include "platform/music/OfflineMusicOutput.h"

// The player owns the output, while a raw pointer to it drives the rendering, so the loop decides
// when samples are made and no sound device sets the pace. Each piece is loaded, started and
// rendered to its end before the next.
int main() {
  using Clock = std::chrono::steady_clock;
  auto out = std::make_unique<COfflineMusicOutput>();
  // Taken before the move below, which leaves out null.
  COfflineMusicOutput* offline = out.get();
  CDirectMusicPlayer player(std::move(out));
  Clock::time_point t0 = Clock::now();
  // The steps run in this order, and the first that returns false stops the rest.
  if (!(player.InitCOM() && player.CreatePerformance() && player.InitPerformance() && player.AddDefaultPort() &&
        player.CreateLoader())) {
    std::fprintf(stderr, "no General MIDI SoundFont\n");
    return 1;
  }
  std::printf("prepare: %.1f ms\n", std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  const unsigned pieces[] = {177, 178, 179, 182, 183, 184, 186};
  const int block = 512;  // a typical device period
  double music = 0, work = 0;
  for (unsigned id : pieces) {
    Clock::time_point start = Clock::now();
    player.LoadMidiResource(id, FALSE);
    player.Play();
    double load = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    long frames = 0;
    Clock::time_point renderStart = Clock::now();
    while (!player.IsFinished()) {
      offline->Render(block);
      frames += block;
    }
    // Whole blocks are counted, so the length is rounded up to a multiple of 512 frames.
    double seconds = double(frames) / offline->SampleRate();
    double spent = std::chrono::duration<double>(Clock::now() - renderStart).count();
    std::printf("load_%u: %.2f ms\n", id, load);
    std::printf("render_%u: %.0f x realtime\n", id, seconds / spent);
    music += seconds;
    work += spent;
  }
  // A ratio of sums, so long pieces weigh more than in a mean of the single rates.
  std::printf("render_all: %.0f x realtime\n", music / work);
  return 0;
}
