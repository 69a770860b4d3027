/*
 * Forwards the main window's music calls to the one player, unless a replacement has been
 * installed.
 */
#include "core/MainWindowMusic.h"

#include "core/music/DirectMusicPlayer.h"

BOOL CPlayerMusic::LoadMidiFile(const std::string& path, BOOL repeat) { return m_player.LoadMidiFile(path, repeat); }
BOOL CPlayerMusic::LoadMidiResource(UINT id, BOOL repeat) { return m_player.LoadMidiResource(id, repeat); }
BOOL CPlayerMusic::Play() { return m_player.Play(); }
BOOL CPlayerMusic::IsFinished() { return m_player.IsFinished(); }

namespace {
CMainWindowMusic* g_testMusic = nullptr;
}  // namespace

CMainWindowMusic& TheMainWindowMusic() {
  if (g_testMusic) return *g_testMusic;
  // Built on the first call that finds no replacement, then kept until the program ends.
  static CPlayerMusic program(TheDirectMusicPlayer());
  return program;
}

// The pointer is not owned, so the caller must keep the object alive until it is replaced or
// cleared.
void SetMainWindowMusicForTesting(CMainWindowMusic* music) { g_testMusic = music; }
