#pragma once
// What the main window asks of the program's one music player: load a built-in
// piece or a file (once or repeating), play it from its start, and tell whether it
// has played to its end. The window plays through the process-wide player; tests
// can put another player (one that renders offline, or one that fails on purpose)
// in its place.
#include <string>

#include "platform/WinTypes.h"

class CDirectMusicPlayer;

class CMainWindowMusic {
 public:
  virtual ~CMainWindowMusic() = default;
  virtual BOOL LoadMidiFile(const std::string& path, BOOL repeat) = 0;  // path CP932
  virtual BOOL LoadMidiResource(UINT id, BOOL repeat) = 0;
  virtual BOOL Play() = 0;
  virtual BOOL IsFinished() = 0;
};

// The calls going to a player.
class CPlayerMusic : public CMainWindowMusic {
 public:
  explicit CPlayerMusic(CDirectMusicPlayer& player) : m_player(player) {}
  BOOL LoadMidiFile(const std::string& path, BOOL repeat) override;
  BOOL LoadMidiResource(UINT id, BOOL repeat) override;
  BOOL Play() override;
  BOOL IsFinished() override;

 private:
  CDirectMusicPlayer& m_player;
};

// The process-wide player, or the one a test installed.
CMainWindowMusic& TheMainWindowMusic();
void SetMainWindowMusicForTesting(CMainWindowMusic* music);  // nullptr: the process-wide player
