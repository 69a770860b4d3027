// The main window with the real music player, rendering offline: the start-up
// music sounds, the ending piece replaces it, and the window closes once that piece
// has played to its end. The start-up's preparation of the process-wide player.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/AnimateWnd.h"
#include "core/Lumivera2001App.h"
#include "core/Lumivera2001Dlg.h"
#include "core/MainWindowMusic.h"
#include "core/ProfileNames.h"
#include "core/music/DirectMusicPlayer.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/Timing.h"
#include "tests/core/music/MusicTestSupport.h"

namespace {

class MainWindowMusic : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAnimationTimeScale(0);
    SetTickCountSourceForTesting([this] { return now; });
    ASSERT_TRUE(offline.Prepare()) << "no General MIDI SoundFont installed";
    SetMainWindowMusicForTesting(&music);
  }
  void TearDown() override {
    SetMainWindowMusicForTesting(nullptr);
    SetTickCountSourceForTesting(nullptr);
  }
  void Second(CLumivera2001Dlg& w) {
    now += 1000;
    w.SendMessage(WM_TIMER, CLumivera2001Dlg::kTimerId, 0);
  }

  DWORD now = 1000;
  musictest::OfflinePlayer offline;
  CPlayerMusic music{*offline.player};
};

TEST_F(MainWindowMusic, StartupMusicSoundsAndTheWindowClosesAfterTheEndingPiece) {
  TheProfileNames().SetStartingMusic(182);
  TheProfileNames().SetMusicLoop(1);
  TheProfileNames().SetEndingMusic(178);
  CLumivera2001Dlg w;
  ASSERT_TRUE(w.Create());
  QCoreApplication::sendPostedEvents();
  w.KillTimer(CLumivera2001Dlg::kTimerId);
  EXPECT_GT(offline.Render(2.0).peak, 0.01f) << "the start-up music plays";
  EXPECT_FALSE(offline.player->IsFinished());

  TheProfileNames().SetScrollMode(1);  // no text: the roll is over at its first frame
  w.SendMessage(WM_CLOSE, 0, 0);
  w.SendMessage(WM_KICKIDLE, 0, 0);  // the first idle pass only takes the time
  w.SendMessage(WM_KICKIDLE, 0, 0);
  now += 5001;  // the pause after the roll
  w.SendMessage(WM_KICKIDLE, 0, 0);
  w.SendMessage(WM_KICKIDLE, 0, 0);
  QCoreApplication::sendPostedEvents();  // the roll is over
  Second(w);
  EXPECT_TRUE(w.IsAlive()) << "the ending piece is still playing";
  const double seconds = offline.RenderUntilFinished(200, 0.5);
  EXPECT_GT(seconds, 5.0) << "the ending piece played once, not the repeating start-up piece";
  Second(w);
  EXPECT_FALSE(w.IsAlive());
}

TEST(MusicStartup, PreparationMatchesThePlayersAvailabilityAndWarnsWithString4) {
  std::vector<MessageBoxCall> boxes;
  SetMessageBoxHook([&](const MessageBoxCall& c) {
    boxes.push_back(c);
    return IDOK;
  });
  CLumivera2001App app;
  const BOOL prepared = app.InitMusic();
  EXPECT_EQ(prepared, TheDirectMusicPlayer().IsAvailable());
  if (prepared) {
    EXPECT_TRUE(boxes.empty());
  } else {
    // No audio device here (or no SoundFont): the run goes on without music.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LoadString(4));
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_FALSE(TheMainWindowMusic().Play());
    EXPECT_TRUE(TheMainWindowMusic().IsFinished());
  }
  SetMessageBoxHook(nullptr);
}

}  // namespace
