#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/music/SmfCheck.h"
#include "platform/Resources.h"
#include "tests/core/music/MusicTestSupport.h"

namespace {

class BuiltInPiece : public ::testing::TestWithParam<unsigned> {
 protected:
  std::vector<unsigned char> Bytes() const {
    std::optional<ResourceBytes> res = FindResource("MIDIFILES", GetParam());
    EXPECT_TRUE(res.has_value());
    if (!res) return {};
    return {res->begin(), res->end()};
  }
};

// Played through the player as the calendar plays it: it has a clear end between
// half a minute and a minute and a half, and its loudest moment neither clips nor
// stays faint.
TEST_P(BuiltInPiece, PlaysToItsEndWithinHalfAMinuteToAMinuteAndAHalf) {
  musictest::OfflinePlayer m;
  ASSERT_TRUE(m.Prepare());
  CDirectMusicPlayer& p = *m.player;
  ASSERT_TRUE(p.LoadMidiResource(GetParam(), FALSE));
  ASSERT_TRUE(p.Play());
  double seconds = 0;
  float peak = 0;
  while (!p.IsFinished() && seconds < 100) {
    peak = std::max(peak, m.Render(0.1).peak);
    seconds += 0.1;
  }
  EXPECT_TRUE(p.IsFinished());
  EXPECT_GE(seconds, 30.0);
  EXPECT_LE(seconds, 90.0);
  EXPECT_LT(peak, 1.0f) << "clips";
  EXPECT_GT(peak, 0.2f) << "too quiet";
  std::printf("piece %u: %.1f s, peak %.2f\n", GetParam(), seconds, peak);
}

// Read by FluidSynth's own file parser: a band of several General MIDI
// instruments with drums on channel 10.
TEST_P(BuiltInPiece, IsABandWithDrums) {
  std::vector<unsigned char> smf = Bytes();
  ASSERT_TRUE(IsStandardMidiFile(smf));
  ASSERT_GE(smf.size(), 14u);
  EXPECT_EQ(smf[9], 1) << "format 1";
  musictest::PlayedFile played = musictest::PlayWithFluidSynth(smf);
  ASSERT_TRUE(played.done);
  std::map<int, int> notesPerChannel;
  std::set<int> programs;
  bool tempoGiven = false;
  for (const musictest::PlayedEvent& e : played.events) {
    if (e.type == 0x90) ++notesPerChannel[e.channel];
    if (e.type == 0xC0 && e.channel != 9) programs.insert(e.data1);
  }
  for (std::size_t i = 0; i + 2 < smf.size(); ++i) {
    if (smf[i] == 0xFF && smf[i + 1] == 0x51 && smf[i + 2] == 0x03) tempoGiven = true;
  }
  EXPECT_TRUE(tempoGiven);
  // At least four parts that really play (a single bell stroke is colour, not a part).
  int parts = 0;
  for (const auto& [channel, notes] : notesPerChannel) parts += notes >= 8;
  EXPECT_GE(parts, 4);
  EXPECT_GE(notesPerChannel[9], 16) << "drums on channel 10";
  EXPECT_GE(programs.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Pieces, BuiltInPiece, ::testing::Values(177u, 178u, 179u, 182u, 183u, 184u, 186u),
                         [](const auto& p) { return std::to_string(p.param); });

}  // namespace
