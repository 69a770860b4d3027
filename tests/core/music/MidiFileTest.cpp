/*
 * Tests the MIDI side from three directions, with the files built in memory. Hand-assembled byte
 * sequences go to IsStandardMidiFile, which must take or refuse each one. A score text then goes
 * through ParseScore and WriteSmf into FluidSynth, whose recorded events are compared with the
 * ticks, keys and controllers the text asks for. The remaining tests stop at the parsed score:
 * they read note-ons straight from its events, or expect a ScoreError that carries the right line.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/music/SmfCheck.h"
#include "tests/core/music/MusicTestSupport.h"
#include "tools/midi/ScoreParser.h"
#include "tools/midi/SmfWriter.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Format and track count fill just the low byte of their two-byte fields, so both must stay below
// 256. The division is split high byte first: 480 is 0x01E0 and becomes 0x01, 0xE0.
Bytes Header(int format, int tracks, int division) {
  return {'M',
          'T',
          'h',
          'd',
          0,
          0,
          0,
          6,
          0,
          static_cast<unsigned char>(format),
          0,
          static_cast<unsigned char>(tracks),
          static_cast<unsigned char>(division >> 8),
          static_cast<unsigned char>(division & 0xFF)};
}

// The length is taken from the body and written high byte first, so a chunk made here is
// consistent in itself; wrong lengths have to come from inside the body or from cutting the
// result. The tag must have at least four characters.
Bytes Chunk(const char* tag, const Bytes& body) {
  std::uint32_t n = static_cast<std::uint32_t>(body.size());
  Bytes out = {static_cast<unsigned char>(tag[0]),  static_cast<unsigned char>(tag[1]),
               static_cast<unsigned char>(tag[2]),  static_cast<unsigned char>(tag[3]),
               static_cast<unsigned char>(n >> 24), static_cast<unsigned char>(n >> 16),
               static_cast<unsigned char>(n >> 8),  static_cast<unsigned char>(n)};
  for (unsigned char b : body) out.push_back(b);
  return out;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A note with running status (the second event has no status byte), then the end.
const Bytes kTrack = {0x00, 0x90, 60, 100, 0x83, 0x60, 60, 0, 0x00, 0xFF, 0x2F, 0x00};

TEST(StandardMidiFile, WhatThePlayerAccepts) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool accepted;
  };
  // In kTrack the delta 0x83 0x60 is 3 * 128 + 96 = 480 ticks. The refused rows each break one
  // rule: 0xE728 has the top bit set, which marks a time-code division, and the long meta event
  // announces 0x20 = 32 bytes where one follows.
  const Case cases[] = {
      {"format 0 with running status", Join({Header(0, 1, 96), Chunk("MTrk", kTrack)}), true},
      {"format 1, two tracks", Join({Header(1, 2, 480), Chunk("MTrk", kTrack), Chunk("MTrk", kTrack)}), true},
      {"a foreign chunk before the track", Join({Header(0, 1, 96), Chunk("XFIH", {1, 2, 3}), Chunk("MTrk", kTrack)}),
       true},
      {"track without end-of-track", Join({Header(0, 1, 96), Chunk("MTrk", {0x00, 0x90, 60, 100})}), true},
      {"sysex", Join({Header(0, 1, 96), Chunk("MTrk", {0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7, 0x00, 0xFF, 0x2F, 0})}),
       true},
      {"trailing bytes after the tracks", Join({Header(0, 1, 96), Chunk("MTrk", kTrack), {0, 0, 0}}), true},
      {"format 3", Join({Header(3, 1, 96), Chunk("MTrk", kTrack)}), false},
      {"no tracks", Header(1, 0, 96), false},
      {"time-code division", Join({Header(0, 1, 0xE728), Chunk("MTrk", kTrack)}), false},
      {"division 0", Join({Header(0, 1, 0), Chunk("MTrk", kTrack)}), false},
      {"two tracks announced, one there", Join({Header(1, 2, 96), Chunk("MTrk", kTrack)}), false},
      {"data before any status", Join({Header(0, 1, 96), Chunk("MTrk", {0x00, 60, 100})}), false},
      {"delta time of five bytes",
       Join({Header(0, 1, 96), Chunk("MTrk", {0x81, 0x81, 0x81, 0x81, 0x01, 0xFF, 0x2F, 0})}), false},
      {"meta longer than its track", Join({Header(0, 1, 96), Chunk("MTrk", {0x00, 0xFF, 0x01, 0x20, 'a'})}), false},
      {"a real-time byte in the file", Join({Header(0, 1, 96), Chunk("MTrk", {0x00, 0xF8, 0x00, 0xFF, 0x2F, 0})}),
       false},
      {"binary chunk tag", Join({Header(0, 1, 96), Chunk("\x80\x81\x82\x83", {}), Chunk("MTrk", kTrack)}), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsStandardMidiFile(c.bytes), c.accepted) << c.name;
    Bytes cut = c.bytes;
    if (c.accepted && cut.size() > 14) {
      // Four is one more than the three trailing bytes of that case, so even there the cut reaches
      // into the track.
      cut.resize(cut.size() - 4);  // the last chunk no longer fits
      EXPECT_FALSE(IsStandardMidiFile(cut)) << c.name;
    }
  }
}

// Two bars for each part. The bass halves the tempo at its second bar, and its > also lifts the
// chord that follows. The one-bar drum pattern has eight cells of 240 ticks and is played twice to
// match the bass.
const char* const kTwoParts = R"(
title Round trip
tempo 120
meter 4/4
track Bass channel 2 program 33 volume 90 pan 30 reverb 10
pattern walk
  o2 l4 c e g a | t60 >c2 [ceg]2 |
end
play walk
track Drums channel 10 program 0
pattern beat
  grid 8
  kick  x...x...
  snare ..X...X.
  hat   g.g.g.g.
end
play beat*2
)";

// What our writer produces is read by FluidSynth's own parser event for event,
// with the tempo change taking effect where it stands.
TEST(StandardMidiFile, OurWriterIsReadByFluidSynth) {
  midiscore::Score score = midiscore::ParseScore(kTwoParts);
  std::vector<std::uint8_t> written = midiscore::WriteSmf(score);
  Bytes smf(written.begin(), written.end());
  ASSERT_TRUE(IsStandardMidiFile(smf));
  musictest::PlayedFile played = musictest::PlayWithFluidSynth(smf);
  ASSERT_TRUE(played.done);
  // Two bars of four beats at 480 ticks a beat make 3840 ticks.
  EXPECT_EQ(played.totalTicks, 2 * 4 * 480);
  // One bar at 120 bpm, one at 60.
  EXPECT_NEAR(played.seconds, 2.0 + 4.0, 0.01);
  // Worked out from the score's tempos, so the tolerance can be tiny; the played time above moves
  // in whole audio blocks.
  EXPECT_NEAR(midiscore::SecondsAt(score, score.endTick), 6.0, 1e-9);

  std::vector<musictest::PlayedEvent> bass, drums;
  // Channels count from 0 in the events, so the score's channel 2 is 1 here. Whatever is not on
  // the bass channel lands in drums, which is why the channel is checked again below.
  for (const musictest::PlayedEvent& e : played.events) (e.channel == 1 ? bass : drums).push_back(e);
  // Set-up of the bass channel, then its notes in order.
  ASSERT_GE(bass.size(), 6u);
  EXPECT_EQ(bass[0].type, 0xC0);
  EXPECT_EQ(bass[0].data1, 33);
  // Looks through all bass events, so the order in which the controllers are sent does not matter.
  auto has = [&](int cc, int value) {
    return std::any_of(bass.begin(), bass.end(),
                       [&](const auto& e) { return e.type == 0xB0 && e.data1 == cc && e.data2 == value; });
  };
  EXPECT_TRUE(has(7, 90));
  EXPECT_TRUE(has(10, 30));
  EXPECT_TRUE(has(91, 10));
  std::vector<std::pair<int, int>> ons;  // key, tick
  for (const auto& e : bass) {
    if (e.type == 0x90) ons.emplace_back(e.data1, e.tick);
  }
  // Octave 2 starts at key 36. The second bar begins at tick 1920 with key 48, and its half note
  // puts the three chord notes together at 2880.
  const std::vector<std::pair<int, int>> expected = {{36, 0},    {40, 480},  {43, 960},  {45, 1440},
                                                     {48, 1920}, {48, 2880}, {52, 2880}, {55, 2880}};
  ASSERT_EQ(ons.size(), expected.size());
  for (std::size_t i = 0; i < ons.size(); ++i) {
    EXPECT_EQ(ons[i].first, expected[i].first) << i;
    // At 120 bpm a block of 64 frames lasts about 1.4 ticks, so a note may be seen up to two ticks
    // off.
    EXPECT_NEAR(ons[i].second, expected[i].second, 2) << i;  // the player's tick at the block it fell in
  }
  int kicks = 0, snares = 0, hats = 0, accents = 0;
  for (const auto& e : drums) {
    if (e.type != 0x90) continue;
    EXPECT_EQ(e.channel, 9);
    kicks += e.data1 == 36;
    snares += e.data1 == 38;
    hats += e.data1 == 42;
    // The accents are the X cells: two in the snare row, played twice, give four.
    accents += e.data2 == 118;
  }
  EXPECT_EQ(kicks, 4);
  EXPECT_EQ(snares, 4);
  EXPECT_EQ(hats, 8);
  EXPECT_EQ(accents, 4);
}

// Note-on ticks and keys of channel 1 of a one-track score.
std::vector<std::pair<std::uint32_t, int>> NotesOf(const std::string& body, const std::string& settings = "") {
  // The body becomes the single pattern of a one-track score and is played once. That track's
  // events are in tracks[1], not at index 0.
  midiscore::Score s = midiscore::ParseScore("tempo 120\nmeter 4/4\ntrack T channel 1 " + settings + "\npattern p\n" +
                                             body + "\nend\nplay p\n");
  std::vector<std::pair<std::uint32_t, int>> out;
  for (const midiscore::MidiEvent& e : s.tracks[1].events) {
    if ((e.bytes[0] & 0xF0) == 0x90) out.emplace_back(e.tick, e.bytes[1]);
  }
  // Pairs sort by tick, then by key, so the notes of a chord compare in rising order however they
  // were emitted.
  std::stable_sort(out.begin(), out.end());
  return out;
}

// A quarter is 480 ticks. In the second line the dotted eighth lasts 240 + 120 = 360, so e starts
// at 240 + 360 = 600, and f2^8 lasts 960 + 240 = 1200, which puts g at 1920. With l12 a note is
// 1920 / 12 = 160 ticks. Swing 66 gives 480 * 0.66 = 316.8, cut to 316.
TEST(ScoreText, NotesLengthsAndRepeats) {
  using N = std::vector<std::pair<std::uint32_t, int>>;
  EXPECT_EQ(NotesOf("o4 c d e f g a b >c"),
            (N{{0, 60}, {480, 62}, {960, 64}, {1440, 65}, {1920, 67}, {2400, 69}, {2880, 71}, {3360, 72}}));
  EXPECT_EQ(NotesOf("o4 c+8 d-8. e16 f2^8 g"), (N{{0, 61}, {240, 61}, {600, 64}, {720, 65}, {1920, 67}}));
  EXPECT_EQ(NotesOf("o3 l12 c e g l4 r (a)3"), (N{{0, 48}, {160, 52}, {320, 55}, {960, 57}, {1440, 57}, {1920, 57}}));
  EXPECT_EQ(NotesOf("o5 [c<g>e]2 c"), (N{{0, 67}, {0, 72}, {0, 76}, {960, 72}}));  // octave restored after ]
  // Swing 66 moves each beat's second eighth two thirds of the way in.
  EXPECT_EQ(NotesOf("o4 l8 c c c c", "swing 66"), (N{{0, 60}, {316, 60}, {480, 60}, {796, 60}}));
}

TEST(ScoreText, PlayLinesTransposeAndRepeat) {
  // The shift applies to both repeats: p+7*2 plays key 67 at 1920 and again at 3840, then p-12
  // plays 48 at 5760. Status 0x92 is a note-on for channel 3, counted from 0.
  midiscore::Score s = midiscore::ParseScore("track T channel 3\npattern p\n o4 c1\nend\nplay p p+7*2 p-12\n");
  std::vector<std::pair<std::uint32_t, int>> ons;
  for (const midiscore::MidiEvent& e : s.tracks[1].events) {
    if ((e.bytes[0] & 0xF0) == 0x90) {
      EXPECT_EQ(e.bytes[0], 0x92);
      ons.emplace_back(e.tick, e.bytes[1]);
    }
  }
  EXPECT_EQ(ons, (std::vector<std::pair<std::uint32_t, int>>{{0, 60}, {1920, 67}, {3840, 67}, {5760, 48}}));
  EXPECT_EQ(s.endTick, 4u * 1920);
}

TEST(ScoreText, MistakesAreReportedWithTheirLine) {
  struct Case {
    const char* text;
    int line;
  };
  // Lines count from 1. In the second case track B lasts half a bar against A's whole one, and the
  // error names B's track line. A missing end is reported at the line that opened the pattern. For
  // o9 b the key would be 131, above 127.
  const Case cases[] = {
      {"track A channel 1\npattern p\n c4 c4 c4 |\nend\nplay p\n", 3},  // bar line mid-bar
      {"track A channel 1\npattern p\n c1\nend\nplay p\ntrack B channel 2\npattern q\n c2\nend\nplay q\n", 6},
      {"track A channel 1\nplay nothing\n", 2},                   // unknown pattern
      {"track A channel 1\npattern p\n o9 b\nend\nplay p\n", 3},  // above the MIDI range
      {"track A channel 10\npattern p\n grid 16\n kick x...\n hat x.x.x.\nend\nplay p\n", 5},
      {"track A channel 1\npattern p\n c4 w4\nend\nplay p\n", 3},  // unknown command
      {"track A channel 17\n", 1},
      {"track A channel 1\npattern p\n c4 (d4\nend\nplay p\n", 3},
      {"track A channel 1\npattern p\n c7\nend\nplay p\n", 3},  // not a note value
      {"track A channel 1\npattern p\n c4\n", 2},               // no end
  };
  for (const Case& c : cases) {
    try {
      midiscore::ParseScore(c.text);
      // Reached when the text was accepted; the failure is not fatal, so the remaining cases still
      // run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const midiscore::ScoreError& e) {
      EXPECT_EQ(e.Line(), c.line) << c.text << "\n" << e.what();
    }
  }
}

}  // namespace
