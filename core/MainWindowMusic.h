#pragma once
// What the main window asks of the program's one music player: load a built-in
// piece or a file (once or repeating), play it from its start, and tell whether it
// has played to its end. Tests put a player of their own in its place, since no
// audio device plays in real time there.
#include <string>

#include "platform/WinTypes.h"

class CMainWindowMusic {
 public:
  virtual ~CMainWindowMusic() = default;
  virtual BOOL LoadMidiFile(const std::string& path, BOOL repeat) = 0;  // path CP932
  virtual BOOL LoadMidiResource(UINT id, BOOL repeat) = 0;
  virtual BOOL Play() = 0;
  virtual BOOL IsFinished() = 0;
};

// The program's player, or the one a test installed.
CMainWindowMusic& TheMainWindowMusic();
void SetMainWindowMusicForTesting(CMainWindowMusic* music);  // nullptr: the program's
