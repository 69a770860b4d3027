/*
 * Lets the user pick the music for program start and exit and hear it first. BuildPage lays out
 * the controls and binds their clicks, OnInitDialog fills them from TheProfileNames, and the click
 * handlers then change widgets or the player only; Save alone writes the choices back. A start
 * choice is stored as one number: 0 for none, kExternalFile for the user's file, otherwise the
 * resource of an entry of kPieces. Test play reads the widgets, so an unsaved choice can be heard.
 */
#include "settings/DirectMusicPage.h"

#include <QComboBox>
#include <QLabel>

#include "core/ProfileNames.h"
#include "core/music/DirectMusicPlayer.h"
#include "platform/Cp932.h"
#include "platform/MessageBox.h"
#include "settings/ComboSearch.h"
#include "settings/FileDialog.h"

namespace {

// resource serves twice: as the number stored for the starting music and as the one
// LoadMidiResource gets. If an entry's number changes, a choice stored under the old one falls
// back to the first entry in OnInitDialog.
struct Piece {
  int resource;
  const char* label;
};
constexpr Piece kPieces[] = {
    {179, "'50 年代軽快なロックンロール"}, {182, "ラウンジカントリーミュージック"}, {183, "いたずら冒険の木づち"},
    {184, "ロマンティックカウントダウン"}, {186, "孤独なジャズバラード"},
};

// Null means the program's own player. The pointer is not owned, so a test must keep its player
// alive for as long as it is set here.
CDirectMusicPlayer* g_testPlayer = nullptr;

}  // namespace

CDirectMusicPage::CDirectMusicPage() : CPropertyPage(IDD, CP932("音楽設定")) {}

void CDirectMusicPage::SetPlayerForTesting(CDirectMusicPlayer* player) { g_testPlayer = player; }

CDirectMusicPlayer& CDirectMusicPage::Player() { return g_testPlayer ? *g_testPlayer : TheDirectMusicPlayer(); }

void CDirectMusicPage::BuildPage() {
  AddGroup("起動時の音楽", DluRect(6, 4, 248, 118));
  AddRadio(IDC_START_NONE, "起動時は音楽なし", DluRect(12, 16, 120, 12));
  AddRadio(IDC_START_BUILTIN, "下の音楽から選ぶ", DluRect(12, 30, 120, 12));
  AddCheck(IDC_REPEAT, "繰り返し再生", DluRect(150, 30, 96, 12));
  m_combo = AddCombo(IDC_PIECE, DluRect(24, 44, 160, 14), false);
  AddRadio(IDC_START_FILE, "外部 MID ファイルを設定する", DluRect(12, 62, 160, 12));
  auto* file = AddLabel(IDC_FILE, "", DluRect(24, 76, 160, 12));
  file->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  AddButton(IDC_BROWSE, "参照", DluRect(190, 74, 56, 14));
  AddButton(IDC_PLAY, "演奏", DluRect(130, 98, 56, 16));
  AddButton(IDC_STOP, "中止", DluRect(190, 98, 56, 16));
  AddGroup("終了時の音楽", DluRect(6, 126, 248, 58));
  AddRadio(IDC_END_NONE, "終了時は音楽なし", DluRect(12, 138, 200, 12));
  AddRadio(IDC_END_FIRST, "アコーディオンのワルツ（お別れの曲）", DluRect(12, 152, 200, 12));
  AddRadio(IDC_END_SECOND, "ブラスのマーチ（カーテンコール）", DluRect(12, 166, 200, 12));
  // The handlers capture id by value, since they run long after the loop variable is gone.
  for (int id : {IDC_START_NONE, IDC_START_BUILTIN, IDC_START_FILE}) OnCommandId(id, [this, id] { OnStartChoice(id); });
  for (int id : {IDC_END_NONE, IDC_END_FIRST, IDC_END_SECOND}) OnCommandId(id, [this, id] { OnEndChoice(id); });
  OnCommandId(IDC_BROWSE, [this] { OnBrowse(); });
  OnCommandId(IDC_PLAY, [this] { OnPlay(); });
  OnCommandId(IDC_STOP, [] { Player().StopAndUnload(); });
}

// entry must be a valid index of kPieces; it is not checked. The combo is searched for the label,
// so it has to be filled first.
void CDirectMusicPage::SelectPiece(int entry) { SelectComboByPrefix(m_combo, Utf8Text(kPieces[entry].label), 0); }

BOOL CDirectMusicPage::OnInitDialog() {
  // Each item carries its resource as data; OnPlay and Save read that, not the list position.
  for (const Piece& p : kPieces) m_combo->addItem(Utf8Text(p.label), p.resource);

  const int start = TheProfileNames().GetStartingMusic();
  if (start == kExternalFile) {
    CheckDlgButton(IDC_START_FILE, TRUE);
    CheckDlgButton(IDC_START_NONE, FALSE);
    CheckDlgButton(IDC_START_BUILTIN, FALSE);
    m_combo->setEnabled(false);
    // No piece is shown while a file is chosen. If the user then switches to the built-in choice,
    // the combo stays empty until a piece is selected: until then OnPlay does nothing and Save
    // stores 0.
    m_combo->setCurrentIndex(-1);
  } else if (start != 0) {
    // A stored 183 stops the loop at index 2 and selects that piece; a number not in the table
    // leaves entry at 0, the first piece.
    int entry = 0;
    for (int i = 0; i < static_cast<int>(std::size(kPieces)); ++i)
      if (kPieces[i].resource == start) {
        entry = i;
        break;
      }
    SelectPiece(entry);
    m_combo->setEnabled(true);
    CheckDlgButton(IDC_START_BUILTIN, TRUE);
    CheckDlgButton(IDC_START_NONE, FALSE);
    CheckDlgButton(IDC_START_FILE, FALSE);
  } else {
    SelectPiece(0);
    m_combo->setEnabled(false);
    CheckDlgButton(IDC_START_NONE, TRUE);
    CheckDlgButton(IDC_START_FILE, FALSE);
    EnableDlgItem(IDC_PLAY, false);
    EnableDlgItem(IDC_STOP, false);
    EnableDlgItem(IDC_BROWSE, false);
  }
  SetDlgItemText(IDC_FILE, TheProfileNames().GetOuterMidiFile());
  CheckDlgButton(IDC_REPEAT, TheProfileNames().GetMusicLoop() != 0);

  const int ending = TheProfileNames().GetEndingMusic();
  CheckDlgButton(IDC_END_FIRST, ending == kEndingFirst);
  CheckDlgButton(IDC_END_SECOND, ending == kEndingSecond);
  // Any other stored value shows as no music, and saving with that choice writes 0.
  CheckDlgButton(IDC_END_NONE, ending != kEndingFirst && ending != kEndingSecond);

  const std::pair<int, UINT> tips[] = {{IDC_START_NONE, 5200}, {IDC_START_BUILTIN, 5201}, {IDC_REPEAT, 5202},
                                       {IDC_PIECE, 5203},      {IDC_PLAY, 5204},          {IDC_STOP, 5205},
                                       {IDC_BROWSE, 5206},     {IDC_START_FILE, 5207},    {IDC_END_FIRST, 5208},
                                       {IDC_END_SECOND, 5209}, {IDC_END_NONE, 5210}};
  for (const auto& [control, text] : tips) SetTip(control, text);

  // Without music the stored values stay visible and cannot be changed.
  if (!Player().IsAvailable())
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->setEnabled(false);
  return TRUE;
}

void CDirectMusicPage::OnStartChoice(int id) {
  for (int other : {IDC_START_NONE, IDC_START_BUILTIN, IDC_START_FILE}) CheckDlgButton(other, other == id);
  m_combo->setEnabled(id == IDC_START_BUILTIN);
  EnableDlgItem(IDC_PLAY, id != IDC_START_NONE);
  EnableDlgItem(IDC_STOP, id != IDC_START_NONE);
  EnableDlgItem(IDC_BROWSE, id == IDC_START_FILE);
}

void CDirectMusicPage::OnEndChoice(int id) {
  for (int other : {IDC_END_NONE, IDC_END_FIRST, IDC_END_SECOND}) CheckDlgButton(other, other == id);
}

// Only the label changes here, and a cancelled dialog leaves it as it was. Flags 6 are
// OFN_OVERWRITEPROMPT and OFN_HIDEREADONLY, 2 + 4.
void CDirectMusicPage::OnBrowse() {
  CFileDialogEx dlg(TRUE, "mid", nullptr, 6, "midi files (*.mid) |*.mid||");
  if (dlg.DoModal() != IDOK) return;
  SetDlgItemText(IDC_FILE, dlg.GetPathName());
}

void CDirectMusicPage::OnPlay() {
  const BOOL repeat = IsDlgButtonChecked(IDC_REPEAT);
  CDirectMusicPlayer& player = Player();
  if (IsDlgButtonChecked(IDC_START_FILE)) {
    player.LoadMidiFile(GetDlgItemText(IDC_FILE), repeat);
    player.Play();
  } else if (IsDlgButtonChecked(IDC_START_BUILTIN)) {
    if (m_combo->currentIndex() < 0) return;
    // A built-in piece always repeats in the test.
    player.LoadMidiResource(static_cast<UINT>(m_combo->currentData().toInt()), TRUE);
    player.Play();
  }
}

// With the file choice and an empty path the save ends after the warning, before any setter runs,
// so the stored start, repeat and ending values all stay.
void CDirectMusicPage::Save() {
  if (IsDlgButtonChecked(IDC_START_NONE)) {
    TheProfileNames().SetStartingMusic(0);
  } else if (IsDlgButtonChecked(IDC_START_BUILTIN)) {
    TheProfileNames().SetStartingMusic(m_combo->currentIndex() < 0 ? 0 : m_combo->currentData().toInt());
  } else if (IsDlgButtonChecked(IDC_START_FILE)) {
    const std::string path = GetDlgItemText(IDC_FILE);
    if (path.empty()) {
      AfxMessageBox(CP932("midiファイルが設定されていません。"), MB_ICONWARNING);
      return;
    }
    TheProfileNames().SetStartingMusic(kExternalFile);
    TheProfileNames().SetOuterMidiFile(path);
  }
  TheProfileNames().SetMusicLoop(IsDlgButtonChecked(IDC_REPEAT));
  int ending = 0;
  if (IsDlgButtonChecked(IDC_END_FIRST))
    ending = kEndingFirst;
  else if (IsDlgButtonChecked(IDC_END_SECOND))
    ending = kEndingSecond;
  TheProfileNames().SetEndingMusic(ending);
}
