#include "core/MainWindowMusic.h"

namespace {

// The player of a run without music: nothing loads into it, nothing plays, and it
// is always finished, as the player is after a failed preparation.
class CSilentMusic : public CMainWindowMusic {
 public:
  BOOL LoadMidiFile(const std::string&, BOOL) override { return TRUE; }
  BOOL LoadMidiResource(UINT, BOOL) override { return TRUE; }
  BOOL Play() override { return FALSE; }
  BOOL IsFinished() override { return TRUE; }
};

CMainWindowMusic* g_testMusic = nullptr;

}  // namespace

CMainWindowMusic& TheMainWindowMusic() {
  static CSilentMusic program;
  return g_testMusic ? *g_testMusic : program;
}

void SetMainWindowMusicForTesting(CMainWindowMusic* music) { g_testMusic = music; }
