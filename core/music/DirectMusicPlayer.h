#pragma once
// The program's one music player: plays a Standard MIDI File, one of the pieces
// built into the program (resources of type "MIDIFILES") or a file the user chose,
// once or repeating, through FluidSynth with a General MIDI SoundFont.
//
// The preparation comes in five steps, each to be called only after the ones
// before succeeded: InitCOM (the synthesizer's settings), CreatePerformance (the
// synthesizer), InitPerformance (its loudness and voices), AddDefaultPort (the
// audio output; fails without an audio device) and CreateLoader (the SoundFont;
// fails when none is installed). Without all five the player has no music: loads,
// plays and stops return FALSE and IsFinished returns TRUE.
//
// Used on the user-interface thread only; the sound itself is rendered on the
// output's thread.
#include <memory>
#include <string>
#include <vector>

#include "platform/music/MusicOutput.h"
#include "platform/music/SoundFontPaths.h"
#include "platform/music/SynthSession.h"
#include "platform/WinTypes.h"

class CDirectMusicPlayer {
 public:
  // A repeating piece plays this many times after its first pass.
  static constexpr int kRepeats = 1000;

  // output: where the sound goes (the audio device unless told otherwise);
  // soundFonts: the SoundFonts to try, in order.
  explicit CDirectMusicPlayer(std::unique_ptr<IMusicOutput> output = MakeDeviceMusicOutput(),
                              std::vector<std::string> soundFonts = StandardSoundFontPaths());
  CDirectMusicPlayer(const CDirectMusicPlayer&) = delete;
  CDirectMusicPlayer& operator=(const CDirectMusicPlayer&) = delete;
  ~CDirectMusicPlayer();

  BOOL InitCOM();
  BOOL CreatePerformance();
  BOOL InitPerformance();
  BOOL AddDefaultPort();
  BOOL CreateLoader();

  // Stop and unload the current piece, then load a built-in piece (resource id of
  // type "MIDIFILES") or a file (a CP932 path). TRUE when a piece is loaded
  // afterwards; FALSE without music, for a missing resource or file, and for
  // anything that is not a Standard MIDI File (nothing is loaded then).
  BOOL LoadMidiResource(UINT id, BOOL repeat);
  BOOL LoadMidiFile(const std::string& path, BOOL repeat);
  // Start the loaded piece from its beginning; FALSE when nothing is loaded.
  BOOL Play();
  // Stop at once and unload; FALSE when nothing was loaded.
  BOOL StopAndUnload();
  // The piece started last has played to its end (every pass of a repeating
  // piece); TRUE as well while nothing is loaded or started, and without music.
  BOOL IsFinished();
  // The preparation came through: output and SoundFont are there.
  BOOL IsAvailable();
  // Release everything; the destructor calls it.
  BOOL Shutdown();

 private:
  BOOL Load(const std::vector<unsigned char>* smf, BOOL repeat);
  void Unload();

  std::unique_ptr<IMusicOutput> m_output;
  std::vector<std::string> m_soundFonts;
  CSynthSession m_session;
  bool m_portOpen = false;
  bool m_loaderReady = false;

  std::vector<unsigned char> m_piece;
  bool m_loaded = false;
  bool m_repeat = false;
  bool m_started = false;
};

// The process-wide player, made on first use with the audio device as output and
// shut down at process end.
CDirectMusicPlayer& TheDirectMusicPlayer();
