#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <random>
#include <thread>

#include "core/music/DirectMusicPlayer.h"
#include "platform/Cp932.h"
#include "tests/core/music/MusicTestSupport.h"
#include "tests/support/TestEnv.h"

namespace {

using musictest::CompileScore;
using musictest::OfflinePlayer;
using musictest::SustainedScore;
using musictest::WriteBytes;

// Sound that can be heard, and silence (well below what a 16-bit device can show).
constexpr float kAudible = 0.01f;
constexpr float kSilent = 1e-5f;

class MusicPlayer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m.Prepare()) << "no General MIDI SoundFont installed"; }

  // Writes a piece into the test folder and returns its CP932 path.
  std::string PieceFile(const std::string& utf8Name, const std::vector<unsigned char>& bytes) {
    std::string path = lumitest::MakeTempDir("midi") + "/" + utf8Name;
    WriteBytes(path, bytes);
    return cp932::FromUtf8(path);
  }

  OfflinePlayer m;
};

TEST(MusicPlayerPreparation, WithoutPreparationThereIsNoMusic) {
  OfflinePlayer m;
  CDirectMusicPlayer& p = *m.player;
  EXPECT_FALSE(p.IsAvailable());
  EXPECT_FALSE(p.LoadMidiResource(179, TRUE));
  EXPECT_FALSE(p.Play());
  EXPECT_TRUE(p.IsFinished());
  EXPECT_FALSE(p.StopAndUnload());
  EXPECT_TRUE(p.Shutdown());
}

TEST(MusicPlayerPreparation, EachStepNeedsTheOnesBefore) {
  OfflinePlayer m;
  CDirectMusicPlayer& p = *m.player;
  EXPECT_FALSE(p.CreatePerformance());  // no settings yet
  EXPECT_FALSE(p.InitPerformance());
  EXPECT_FALSE(p.AddDefaultPort());
  EXPECT_FALSE(p.CreateLoader());
  EXPECT_TRUE(p.InitCOM());
  EXPECT_TRUE(p.InitCOM());  // a second initialisation is harmless
  EXPECT_TRUE(p.CreatePerformance());
  EXPECT_TRUE(p.InitPerformance());
  EXPECT_TRUE(p.AddDefaultPort());
  EXPECT_FALSE(p.IsAvailable());
  EXPECT_TRUE(p.CreateLoader());
  EXPECT_TRUE(p.IsAvailable());
}

TEST(MusicPlayerPreparation, NoSoundFontMeansNoLoader) {
  std::string dir = lumitest::MakeTempDir("sf");
  lumitest::WriteFile(dir + "/fake.sf2", "RIFF\x10\0\0\0sfbkLIST");
  OfflinePlayer m({"/nonexistent/default-GM.sf2", dir + "/fake.sf2", dir});
  CDirectMusicPlayer& p = *m.player;
  ASSERT_TRUE(p.InitCOM() && p.CreatePerformance() && p.InitPerformance() && p.AddDefaultPort());
  EXPECT_FALSE(p.CreateLoader());
  EXPECT_FALSE(p.IsAvailable());
  EXPECT_FALSE(p.LoadMidiResource(179, FALSE));
  EXPECT_TRUE(p.IsFinished());
}

// The audio device output on a machine whose sound server and sound cards are all
// out of reach: the port cannot be added, so the preparation fails there.
TEST(MusicPlayerPreparation, NoAudioDeviceFailsThePort) {
  if (lumitest::FileExists("/dev/dsp")) GTEST_SKIP() << "an OSS device exists here";
  std::string dir = lumitest::MakeTempDir("nodevice");
  lumitest::WriteFile(dir + "/asound.conf", "");
  setenv("PULSE_SERVER", ("unix:" + dir + "/no-such-socket").c_str(), 1);
  setenv("ALSA_CONFIG_PATH", (dir + "/asound.conf").c_str(), 1);
  CDirectMusicPlayer p;  // the real device output
  ASSERT_TRUE(p.InitCOM() && p.CreatePerformance() && p.InitPerformance());
  EXPECT_FALSE(p.AddDefaultPort());
  EXPECT_FALSE(p.IsAvailable());
  // Even with a SoundFont there is no music: nothing would ever advance it.
  EXPECT_TRUE(p.CreateLoader());
  EXPECT_FALSE(p.IsAvailable());
  EXPECT_FALSE(p.LoadMidiResource(179, FALSE));
  EXPECT_FALSE(p.Play());
  EXPECT_TRUE(p.IsFinished());
}

// The real device output over ALSA's null device, which takes sound as fast as it
// comes: the audio thread renders while this thread loads, plays and stops.
TEST(MusicPlayerDevice, PlaysThroughTheAudioDeviceToTheEnd) {
  std::string dir = lumitest::MakeTempDir("nulldevice");
  lumitest::WriteFile(dir + "/asound.conf", "pcm.!default { type null }\n");
  setenv("PULSE_SERVER", ("unix:" + dir + "/no-such-socket").c_str(), 1);
  setenv("ALSA_CONFIG_PATH", (dir + "/asound.conf").c_str(), 1);
  CDirectMusicPlayer p;
  ASSERT_TRUE(p.InitCOM() && p.CreatePerformance() && p.InitPerformance());
  ASSERT_TRUE(p.AddDefaultPort());
  ASSERT_TRUE(p.CreateLoader());
  auto waitFinished = [&p] {
    for (int i = 0; i < 2000 && !p.IsFinished(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return p.IsFinished() == TRUE;
  };
  // Replacing and stopping pieces while the device thread plays them.
  for (int round = 0; round < 20; ++round) {
    ASSERT_TRUE(p.LoadMidiResource(round % 2 ? 178 : 183, TRUE));
    ASSERT_TRUE(p.Play());
    EXPECT_FALSE(p.IsFinished());
    if (round % 3 == 0) {
      EXPECT_TRUE(p.StopAndUnload());
    }
  }
  std::string piece = dir + "/short.mid";
  WriteBytes(piece, CompileScore(SustainedScore(1)));
  ASSERT_TRUE(p.LoadMidiFile(cp932::FromUtf8(piece), FALSE));
  ASSERT_TRUE(p.Play());
  EXPECT_TRUE(waitFinished());
  EXPECT_TRUE(p.Shutdown());
  EXPECT_FALSE(p.IsAvailable());
}

TEST_F(MusicPlayer, APieceIsFinishedRightAfterItsEnd) {
  CDirectMusicPlayer& p = *m.player;
  ASSERT_TRUE(p.LoadMidiFile(PieceFile("one-bar.mid", CompileScore(SustainedScore(1))), FALSE));
  EXPECT_TRUE(p.IsFinished());  // loaded, not started
  ASSERT_TRUE(p.Play());
  EXPECT_FALSE(p.IsFinished());
  EXPECT_GT(m.Render(1.9).peak, kAudible);
  EXPECT_FALSE(p.IsFinished());
  // The piece lasts 2 s; finished within a few milliseconds of it, not after the
  // sound has died away.
  double more = m.RenderUntilFinished(5.0, 0.005);
  EXPECT_GE(more, 0.09);
  EXPECT_LE(more, 0.13);
  EXPECT_TRUE(p.IsFinished());
  // It stays finished; Play starts it again from the beginning.
  m.Render(1.0);
  EXPECT_TRUE(p.IsFinished());
  ASSERT_TRUE(p.Play());
  EXPECT_FALSE(p.IsFinished());
  EXPECT_NEAR(m.RenderUntilFinished(5.0, 0.01), 2.0, 0.03);
}

TEST_F(MusicPlayer, ARepeatingPieceIsNotFinishedAfterOnePass) {
  CDirectMusicPlayer& p = *m.player;
  ASSERT_TRUE(p.LoadMidiFile(PieceFile("loop.mid", CompileScore(SustainedScore(1))), TRUE));
  ASSERT_TRUE(p.Play());
  for (int pass = 0; pass < 3; ++pass) {
    musictest::Level level = m.Render(2.0);
    EXPECT_GT(level.peak, kAudible) << "pass " << pass;
    EXPECT_FALSE(p.IsFinished()) << "pass " << pass;
  }
}

TEST_F(MusicPlayer, StopSilencesAtOnce) {
  CDirectMusicPlayer& p = *m.player;
  ASSERT_TRUE(p.LoadMidiFile(PieceFile("held.mid", CompileScore(SustainedScore(10))), FALSE));
  ASSERT_TRUE(p.Play());
  EXPECT_GT(m.Render(1.5).peak, kAudible);
  EXPECT_TRUE(p.StopAndUnload());
  // Every voice fades out within the synthesizer's next two blocks of 64 frames
  // (so the cut does not click); after that, silence: no release of the notes, no
  // reverberation.
  m.Render(0.003);
  EXPECT_LT(m.Render(1.0).peak, kSilent);
  EXPECT_TRUE(p.IsFinished());
  EXPECT_FALSE(p.Play());           // unloaded
  EXPECT_FALSE(p.StopAndUnload());  // nothing left to stop
}

TEST_F(MusicPlayer, ASecondLoadSilencesTheFirst) {
  CDirectMusicPlayer& p = *m.player;
  ASSERT_TRUE(p.LoadMidiFile(PieceFile("first.mid", CompileScore(SustainedScore(10))), TRUE));
  ASSERT_TRUE(p.Play());
  EXPECT_GT(m.Render(1.0).peak, kAudible);
  ASSERT_TRUE(p.LoadMidiResource(177, FALSE));
  m.Render(0.003);
  EXPECT_LT(m.Render(0.5).peak, kSilent);  // loaded, not yet played
  EXPECT_TRUE(p.IsFinished());
  ASSERT_TRUE(p.Play());
  EXPECT_GT(m.Render(3.0).peak, kAudible);
  EXPECT_FALSE(p.IsFinished());
}

TEST_F(MusicPlayer, StopWithNothingLoadedChangesNothing) {
  CDirectMusicPlayer& p = *m.player;
  EXPECT_FALSE(p.StopAndUnload());
  EXPECT_TRUE(p.IsFinished());
  ASSERT_TRUE(p.LoadMidiResource(179, FALSE));
  EXPECT_TRUE(p.Play());
  EXPECT_GT(m.Render(3.0).peak, kAudible);
}

TEST_F(MusicPlayer, WhatIsNotAStandardMidiFileLoadsNothing) {
  std::vector<unsigned char> good = CompileScore(SustainedScore(2));
  std::mt19937 random(2001);
  std::vector<unsigned char> noise(4096);
  for (unsigned char& b : noise) b = static_cast<unsigned char>(random());
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"truncated header", {good.begin(), good.begin() + 10}},
      {"header without its tracks", {good.begin(), good.begin() + 14}},
      {"last track cut short", {good.begin(), good.end() - 5}},
      {"random bytes", noise},
      {"a wave file", {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}},
  };
  CDirectMusicPlayer& p = *m.player;
  for (const Case& c : cases) {
    // Something plays when the junk arrives: the load stops it, loads nothing.
    ASSERT_TRUE(p.LoadMidiResource(179, TRUE));
    ASSERT_TRUE(p.Play());
    m.Render(0.5);
    EXPECT_FALSE(p.LoadMidiFile(PieceFile("junk.mid", c.bytes), TRUE)) << c.name;
    EXPECT_FALSE(p.Play()) << c.name;
    EXPECT_TRUE(p.IsFinished()) << c.name;
    m.Render(0.003);
    EXPECT_LT(m.Render(0.2).peak, kSilent) << c.name;
  }
  EXPECT_FALSE(p.LoadMidiFile(cp932::FromUtf8(lumitest::MakeTempDir("none") + "/missing.mid"), FALSE));
  EXPECT_FALSE(p.LoadMidiFile(cp932::FromUtf8(lumitest::MakeTempDir("folder")), FALSE));
  EXPECT_FALSE(p.LoadMidiResource(185, FALSE));  // no such built-in piece
  EXPECT_TRUE(p.IsFinished());
}

TEST_F(MusicPlayer, AFileWithAJapaneseNameLoads) {
  // ソ and 表 end in the byte of a backslash in CP932.
  std::string path = PieceFile("起動の曲ソ表・ピアノ.mid", CompileScore(SustainedScore(2)));
  ASSERT_NE(path.find('\x5C'), std::string::npos);
  CDirectMusicPlayer& p = *m.player;
  ASSERT_TRUE(p.LoadMidiFile(path, FALSE));
  ASSERT_TRUE(p.Play());
  EXPECT_GT(m.Render(1.0).peak, kAudible);
  EXPECT_NEAR(m.RenderUntilFinished(10.0, 0.01), 3.0, 0.03);
}

}  // namespace
