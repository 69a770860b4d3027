/*
 * Plays one MIDI piece at a time through a synthesizer session whose sound goes to an output. Both
 * load paths bring the bytes to Load, which drops the old piece, checks the new one and keeps a
 * copy for Play to start. The flags for the open port and the loaded SoundFont, together with the
 * synthesizer, decide whether any of this is available.
 */
#include "core/music/DirectMusicPlayer.h"

#include <optional>

#include "core/music/SmfCheck.h"
#include "platform/FileSystem.h"
#include "platform/Resources.h"

namespace {

// No Standard MIDI File comes near this; a larger file is not read into memory.
constexpr long long kLargestFile = 64LL << 20;

}  // namespace

CDirectMusicPlayer::CDirectMusicPlayer(std::unique_ptr<IMusicOutput> output, std::vector<std::string> soundFonts)
    : m_output(std::move(output)), m_soundFonts(std::move(soundFonts)) {}

CDirectMusicPlayer::~CDirectMusicPlayer() { Shutdown(); }

BOOL CDirectMusicPlayer::InitCOM() { return m_session.CreateSettings() ? TRUE : FALSE; }

BOOL CDirectMusicPlayer::CreatePerformance() { return m_session.CreateSynth() ? TRUE : FALSE; }

BOOL CDirectMusicPlayer::InitPerformance() { return m_session.Configure() ? TRUE : FALSE; }

BOOL CDirectMusicPlayer::AddDefaultPort() {
  if (!m_session.HasSynth() || !m_output) return FALSE;
  // An open port is kept, so a repeated call doesn't open the output a second time.
  if (!m_portOpen) m_portOpen = m_output->Open(m_session.Settings(), &m_session);
  return m_portOpen ? TRUE : FALSE;
}

BOOL CDirectMusicPlayer::CreateLoader() {
  if (!m_session.HasSynth()) return FALSE;
  for (const std::string& path : m_soundFonts) {
    // The first SoundFont that loads ends the search; a later call finds the flag set and loads
    // nothing more.
    if (m_loaderReady) break;
    m_loaderReady = m_session.LoadSoundFont(path);
  }
  return m_loaderReady ? TRUE : FALSE;
}

BOOL CDirectMusicPlayer::LoadMidiResource(UINT id, BOOL repeat) {
  if (!IsAvailable()) return FALSE;
  std::optional<ResourceBytes> res = FindResource("MIDIFILES", id);
  // A missing resource still goes through Load, so the previous piece is stopped and unloaded as
  // well.
  if (!res) return Load(nullptr, repeat);
  std::vector<unsigned char> smf(res->begin(), res->end());
  return Load(&smf, repeat);
}

BOOL CDirectMusicPlayer::LoadMidiFile(const std::string& path, BOOL repeat) {
  if (!IsAvailable()) return FALSE;
  std::optional<long long> size = fsys::FileSize(path);
  std::optional<std::string> bytes;
  // The size is checked before reading, so an oversized file never gets into memory. A file of
  // unknown size and a directory end up as a failed load.
  if (size && *size <= kLargestFile && !fsys::IsDirectory(path)) bytes = fsys::ReadWholeFile(path);
  if (!bytes) return Load(nullptr, repeat);
  std::vector<unsigned char> smf(bytes->begin(), bytes->end());
  return Load(&smf, repeat);
}

BOOL CDirectMusicPlayer::Load(const std::vector<unsigned char>* smf, BOOL repeat) {
  // Unloading comes before the check: after a refused piece nothing is loaded, not even the old
  // one.
  Unload();
  if (!smf || !IsStandardMidiFile(*smf)) return FALSE;
  m_piece = *smf;
  m_loaded = true;
  m_repeat = repeat != FALSE;
  return TRUE;
}

BOOL CDirectMusicPlayer::Play() {
  if (!IsAvailable() || !m_loaded) return FALSE;
  // The count covers all passes: 1 + 1000 = 1001 for a repeating piece, otherwise 1.
  m_session.StartPiece(m_piece, m_repeat ? 1 + kRepeats : 1);
  m_started = true;
  return TRUE;
}

BOOL CDirectMusicPlayer::StopAndUnload() {
  if (!IsAvailable() || !m_loaded) return FALSE;
  Unload();
  return TRUE;
}

void CDirectMusicPlayer::Unload() {
  m_session.Silence();
  m_piece.clear();
  m_loaded = false;
  m_started = false;
}

BOOL CDirectMusicPlayer::IsFinished() {
  // Reports finished rather than failure, so a caller waiting for the end doesn't wait for music
  // that can't play.
  if (!IsAvailable() || !m_loaded || !m_started) return TRUE;
  return m_session.PieceDone() ? TRUE : FALSE;
}

// Only with an output does the music advance: a player without one would load
// and start pieces that never finish.
BOOL CDirectMusicPlayer::IsAvailable() { return m_session.HasSynth() && m_portOpen && m_loaderReady ? TRUE : FALSE; }

BOOL CDirectMusicPlayer::Shutdown() {
  Unload();
  // The output was opened with the session's settings and a pointer to the session, so it is
  // closed before the session is destroyed. A second call finds the port flag cleared and skips
  // the close.
  if (m_output && m_portOpen) m_output->Close();
  m_portOpen = false;
  m_loaderReady = false;
  m_session.Destroy();
  return TRUE;
}

CDirectMusicPlayer& TheDirectMusicPlayer() {
  static CDirectMusicPlayer player;
  return player;
}
