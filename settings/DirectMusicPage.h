#pragma once
// The music page: the music played when the calendar starts (none, a built-in
// piece, or a MIDI file of the user's, optionally repeating) and at exit (none or
// one of two built-in pieces), with a test play through the program's one player.
#include "settings/PropertyPage.h"

class CDirectMusicPlayer;
class QComboBox;

class CDirectMusicPage : public CPropertyPage {
  Q_OBJECT
 public:
  enum {
    IDD = 155,
    IDC_START_NONE = 1043,
    IDC_START_BUILTIN = 1047,
    IDC_START_FILE = 1049,
    IDC_REPEAT = 1048,
    IDC_PIECE = 1039,
    IDC_FILE = 1050,
    IDC_BROWSE = 1008,
    IDC_PLAY = 1031,
    IDC_STOP = 1032,
    IDC_END_NONE = 1046,
    IDC_END_FIRST = 1044,
    IDC_END_SECOND = 1045,
    kExternalFile = 141,
    kEndingFirst = 177,
    kEndingSecond = 178,
  };
  CDirectMusicPage();
  void Save() override;

  // The player the page plays through: the program's one player unless a test
  // gives another.
  static void SetPlayerForTesting(CDirectMusicPlayer* player);

 protected:
  void BuildPage() override;
  BOOL OnInitDialog() override;

 private:
  static CDirectMusicPlayer& Player();
  void OnStartChoice(int id);
  void OnEndChoice(int id);
  void OnBrowse();
  void OnPlay();
  void SelectPiece(int entry);

  QComboBox* m_combo = nullptr;
};
