// The background picture, music and 3D pages.
#include <QComboBox>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QTimer>

#include <ctime>

#include "core/music/DirectMusicPlayer.h"
#include "platform/FileSystem.h"
#include "platform/FsPath.h"
#include "platform/Resources.h"
#include "platform/Timing.h"
#include "settings/PictureValue.h"
#include "shared/UserMessages.h"
#include "tests/core/music/MusicTestSupport.h"
#include "tests/settings/SheetFixture.h"
#include "tests/support/TestEnv.h"

namespace settingstest {
namespace {

// The tabs in the order of the sheet's pages. The values are passed to ShowTab and GetPage as
// indexes, so a page added to the sheet has to be added here at the same place.
enum { kBackground, kColor, kFont, kMail, kMailDisplay, k3D, kMusic, kRule, kStaff };

// Runs the page on a fixed day. Pictures are kept per pair of months and the page opens on the
// pair of the current one: May is month 5, (5 - 1) / 2 = 2, the third pair, which is stored as
// Image3. The tests that expect Image3 rest on this date. A choice reaches the store when the tab
// is left or the sheet is closed.
class BackgroundPageTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    // Must be set before the sheet opens, because the page picks its pair from the date at that
    // point.
    SetCurrentTimeSourceForTesting([] { return lumitest::LocalNoon(2001, 5, 20); });
  }
  void TearDown() override {
    // The time source is global; left in place it would give later tests the fixed date.
    SetCurrentTimeSourceForTesting(nullptr);
    SheetTest::TearDown();
  }
  // Writes a real BMP file of the given width and returns its full path. The width is the
  // parameter because the page accepts or refuses a file by it.
  std::string Bitmap(const char* name, int width) {
    const std::string path = programDir + "/" + name;
    QImage image(width, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
    return path;
  }
  QComboBox* Combo() { return sheet->GetPage(kBackground)->GetDlgItemAs<QComboBox>(CBackgroundImagePage::IDC_PICTURE); }
  std::string PathText() { return sheet->GetPage(kBackground)->GetDlgItemText(CBackgroundImagePage::IDC_PATH); }
};

// A built-in picture is "image" in lower case followed by exactly two digits. Anything else,
// "IMAGE02" and "image7" included, is taken as the path of a file.
TEST_F(BackgroundPageTest, PictureValuesTellBuiltInPicturesFromFiles) {
  const struct {
    const char* value;
    bool builtIn;
  } cases[] = {{"image00", true},   {"image07", true},          {"IMAGE02", false}, {"image7", false},
               {"image123", false}, {"/home/u/pic.bmp", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(picture_value::IsBuiltIn(c.value), c.builtIn) << c.value;
  EXPECT_EQ(picture_value::BuiltInNumber("image05"), 5);
  EXPECT_EQ(picture_value::BuiltInName(3), "image03");
  // The integer division puts two months in each pair: 1 and 2 give 0, 11 and 12 give 5.
  for (int month = 1; month <= 12; ++month) EXPECT_EQ(picture_value::PairOfMonth(month), (month - 1) / 2);
}

// The stored path ends in a name that resembles a built-in picture. It must still be shown as an
// external file and be saved exactly as it was read.
TEST_F(BackgroundPageTest, OpensOnTheCurrentPairAndWritesAStoredPathBackUnchanged) {
  registry::SetString("BackGroundImage", "Image3", "/pictures/IMAGE02");
  CControlPanel& s = Open();
  CPropertyPage* page = s.GetPage(kBackground);
  // The six pair buttons have consecutive ids from 1060, so only 1062 may be checked in May.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(page->IsDlgButtonChecked(1060 + i), i == 2) << i;
  // Entry 8 stands for an external file; the entries before it stand for the built-in pictures,
  // entry 6 being image06.
  EXPECT_EQ(Combo()->currentIndex(), 8);
  EXPECT_EQ(PathText(), "/pictures/IMAGE02");
  // Another pair: the pair shown saves first.
  Click(page, 1060);
  EXPECT_EQ(Text("BackGroundImage", "Image3"), "/pictures/IMAGE02");
  // Nothing is stored for the first pair, so it starts on the first picture.
  EXPECT_EQ(Combo()->currentIndex(), 0);
  Combo()->setCurrentIndex(6);
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
  // has to emit it for the page to notice.
  emit Combo()->activated(6);
  ShowTab(kColor);
  EXPECT_EQ(Text("BackGroundImage", "Image1"), "image06");
  EXPECT_EQ(Dword("BackGroundImage", "UseString"), 1);
  // Only pairs that were on screen are written; the second one was never shown and gets no entry.
  EXPECT_FALSE(Has("BackGroundImage", "Image2"));
}

// Three files are chosen in turn: one 6 pixels wide, one that is no picture, and one 8 pixels
// wide. The first two each bring up a warning, and only the third becomes the value.
TEST_F(BackgroundPageTest, AChosenFileMustBeABitmapOfAWidthThatIsAMultipleOfFour) {
  const std::string good = Bitmap("good.bmp", 8);
  const std::string odd = Bitmap("odd.bmp", 6);
  const std::string notBitmap = programDir + "/text.bmp";
  lumitest::WriteFile(notBitmap, "no picture");
  CControlPanel& s = Open();
  CPropertyPage* page = s.GetPage(kBackground);
  Combo()->setCurrentIndex(8);
  emit Combo()->activated(8);
  // One answer is used for each click on Browse, in this order.
  fileAnswers = {odd, notBitmap, good};
  for (int i = 0; i < 3; ++i) Click(page, CBackgroundImagePage::IDC_BROWSE);
  EXPECT_EQ(fileDialogExts, (std::vector<std::string>{"bmp", "bmp", "bmp"}));
  ASSERT_EQ(boxes.size(), 2u);
  for (const MessageBoxCall& b : boxes) {
    // Only the beginning of the message is compared, so the check does not pin the rest of its
    // wording.
    EXPECT_EQ(b.text.substr(0, 10), LoadString(5705).substr(0, 10));
    EXPECT_EQ(b.type & MB_ICONMASK, MB_ICONWARNING);
  }
  EXPECT_EQ(PathText(), good);
  EXPECT_EQ(s.BackgroundPage().GetCurrentValue(), good);
  ClickClose();
  EXPECT_EQ(Text("BackGroundImage", "Image3"), good);
}

TEST_F(BackgroundPageTest, AFileChosenInTheSystemDialogIsStoredAsAPathThatOpensIt) {
  // The folder's name holds Japanese text and a character CP932 lacks: the stored
  // path must still name that very file.
  const std::string fsPath = lumitest::MakeNonCp932TempDir() + "/picture.bmp";
  // Eight pixels wide, so the picture passes the page's width check and only the path is being
  // tested.
  QImage image(8, 4, QImage::Format_RGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(QString::fromStdString(fsPath), "BMP"));
  CControlPanel& s = Open();
  Combo()->setCurrentIndex(8);
  emit Combo()->activated(8);
  CFileDialog::SetAnswerForTesting(nullptr);  // the system's dialog, answered as a user would
  bool answered = false;
  QTimer chooser;
  // The click on Browse below does not return while the dialog is open, so the answer has to come
  // from inside the dialog's own event loop. The timer fires there every 10 ms until it finds the
  // visible dialog and closes it.
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      if (!dialog || !dialog->isVisible() || answered) continue;
      dialog->selectFile(QString::fromStdString(fsPath));
      // While its name field has the focus the dialog leaves the field as it is:
      // type the path there, as a user would.
      auto* name = qobject_cast<QLineEdit*>(dialog->focusWidget());
      if (dialog->selectedFiles().isEmpty() && name) name->setText(QString::fromStdString(fsPath));
      // QFileDialog makes accept() protected while QDialog has it public. The call is virtual, so
      // it still reaches the file dialog's version.
      static_cast<QDialog*>(dialog)->accept();  // the file dialog's own check runs
      // The dialog may refuse and stay open; then the next tick of the timer tries again.
      answered = !dialog->isVisible();
    }
  });
  chooser.start(10);
  Click(s.GetPage(kBackground), CBackgroundImagePage::IDC_BROWSE);
  chooser.stop();
  ASSERT_TRUE(answered);
  EXPECT_TRUE(boxes.empty());
  // The page and the store hold the program's form of the path, not the file system's, so the
  // expected value is converted first.
  const std::string path = fsys::FromFsPath(fsPath);
  EXPECT_EQ(PathText(), path);
  ClickClose();
  const std::string stored = Text("BackGroundImage", "Image3");
  EXPECT_EQ(stored, path);
  // Opening the stored form through the program's own file functions must give the same bytes as
  // reading the original path directly.
  EXPECT_EQ(fsys::ReadWholeFile(stored), lumitest::ReadFile(fsPath));
}

// The external entry is chosen but no file is picked. The page objects once and writes nothing,
// not even the changed text option, so the check has to come before the first write. Closing is
// not held up by it.
TEST_F(BackgroundPageTest, TheExternalChoiceWithoutAFileIsRefusedAndTheSheetClosesAnyway) {
  CControlPanel& s = Open();
  Combo()->setCurrentIndex(8);
  emit Combo()->activated(8);
  Click(s.GetPage(kBackground), CBackgroundImagePage::IDC_USE_STRING);
  ClickClose();
  Pump();
  EXPECT_FALSE(s.IsAlive());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, CP932("外部ビットマップが選択されていません。"));
  EXPECT_FALSE(Has("BackGroundImage", "Image3"));
  EXPECT_FALSE(Has("BackGroundImage", "UseString"));
}

TEST_F(BackgroundPageTest, TheNoPictureBoxIsWrittenAtOnceAndDisablesTheChoice) {
  // The stored value is the reverse of the box: 0 means the box is checked and no picture is
  // shown, and clearing the box writes 1.
  registry::SetDword("Direct3D", "NoImage", 0);
  CControlPanel& s = Open();
  CPropertyPage* page = s.GetPage(kBackground);
  EXPECT_TRUE(page->IsDlgButtonChecked(CBackgroundImagePage::IDC_NO_IMAGE));
  EXPECT_FALSE(Combo()->isEnabled());
  EXPECT_FALSE(s.BackgroundPage().PreviewShowsPicture());
  EXPECT_EQ(s.BackgroundPage().GetChangedFlag(), 0);
  Click(page, CBackgroundImagePage::IDC_NO_IMAGE);
  // Read without leaving the tab, because this box does not wait for the page to be saved.
  EXPECT_EQ(Dword("Direct3D", "NoImage"), 1);
  EXPECT_TRUE(Combo()->isEnabled());
  EXPECT_EQ(s.BackgroundPage().GetChangedFlag(), 1);
  // The built-in pictures load from the program's resources.
  EXPECT_FALSE(CBackgroundImagePage::LoadPicture("image03").isNull());
  // The name has the form of a built-in picture but no picture exists under it; the result is a
  // null image.
  EXPECT_TRUE(CBackgroundImagePage::LoadPicture("image09").isNull());
}

// Gives the page a player that renders into memory, so playing can be checked without a sound
// device. The page keeps the player in a static pointer, which must be set before the sheet opens
// and cleared while the player still exists. The stored number decides which start option is
// checked and which piece the list shows, and leaving the tab turns the choice back into a number.
class MusicPageTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running without a usable player.
    ASSERT_TRUE(offline.Prepare()) << "no SoundFont";
    CDirectMusicPage::SetPlayerForTesting(offline.player.get());
  }
  void TearDown() override {
    // The fixture owns the player, so the page has to let go of it before the fixture is
    // destroyed.
    CDirectMusicPage::SetPlayerForTesting(nullptr);
    SheetTest::TearDown();
  }
  CPropertyPage* OpenMusic() {
    Open();
    ShowTab(kMusic);
    return sheet->GetPage(kMusic);
  }
  QComboBox* Combo() { return sheet->GetPage(kMusic)->GetDlgItemAs<QComboBox>(CDirectMusicPage::IDC_PIECE); }
  musictest::OfflinePlayer offline;
};

// Opens the page on a stored number and leaves it without a change. 183 is in the list and comes
// back as it was. 185 is not, so the first piece is shown and its number, 179, is written in its
// place. 0 is no music and disables both the list and the play button.
TEST_F(MusicPageTest, StoredStartMusicShowsAsTheMatchingChoice) {
  struct Case {
    int stored;
    int checked;
    int piece;
    bool comboEnabled;
    int savedUntouched;
  };
  const Case cases[] = {
      {183, CDirectMusicPage::IDC_START_BUILTIN, 2, true, 183},
      {185, CDirectMusicPage::IDC_START_BUILTIN, 0, true, 179},
      {0, CDirectMusicPage::IDC_START_NONE, 0, false, 0},
  };
  for (const Case& c : cases) {
    registry::SetDword("MusicPage", "StartingMusic", c.stored);
    CPropertyPage* page = OpenMusic();
    EXPECT_TRUE(page->IsDlgButtonChecked(c.checked)) << c.stored;
    EXPECT_EQ(Combo()->currentIndex(), c.piece) << c.stored;
    EXPECT_EQ(Combo()->isEnabled(), c.comboEnabled) << c.stored;
    EXPECT_EQ(page->GetDlgItem(CDirectMusicPage::IDC_PLAY)->isEnabled(), c.stored != 0) << c.stored;
    ShowTab(kColor);
    EXPECT_EQ(Dword("MusicPage", "StartingMusic"), c.savedUntouched) << c.stored;
    // The sheet is destroyed so that the next round builds a new one from the new stored number.
    sheet.reset();
  }
}

// Nothing is picked in the list. Switching from no music to the built-in option takes the piece
// already shown, the first one, and saves its number, 179.
TEST_F(MusicPageTest, ChoosingTheBuiltInOptionSavesThePieceShown) {
  registry::SetDword("MusicPage", "StartingMusic", 0);
  CPropertyPage* page = OpenMusic();
  Click(page, CDirectMusicPage::IDC_START_BUILTIN);
  EXPECT_TRUE(Combo()->isEnabled());
  EXPECT_FALSE(page->GetDlgItem(CDirectMusicPage::IDC_BROWSE)->isEnabled());
  Click(page, CDirectMusicPage::IDC_END_SECOND);
  ShowTab(kColor);
  EXPECT_EQ(Dword("MusicPage", "StartingMusic"), 179);
  EXPECT_EQ(Dword("MusicPage", "EndingMusic"), 178);
  // The repeat box was not touched and nothing was stored for it: saving writes the starting value
  // as well.
  EXPECT_EQ(Dword("MusicPage", "Loop"), 1);
}

// 141 stands for the external file. It matches no piece, so the list has no selection, and
// switching to the built-in option from there has no piece to save: the result is 0.
TEST_F(MusicPageTest, TheExternalFileWithoutASelectionOfAPiece) {
  registry::SetDword("MusicPage", "StartingMusic", 141);
  registry::SetString("MusicPage", "OuterMidiFile", "/music/a.mid");
  CPropertyPage* page = OpenMusic();
  EXPECT_TRUE(page->IsDlgButtonChecked(CDirectMusicPage::IDC_START_FILE));
  EXPECT_EQ(Combo()->currentIndex(), -1);
  EXPECT_EQ(page->GetDlgItemText(CDirectMusicPage::IDC_FILE), "/music/a.mid");
  fileAnswers = {"/music/b.mid"};
  Click(page, CDirectMusicPage::IDC_BROWSE);
  EXPECT_EQ(fileDialogExts, (std::vector<std::string>{"mid"}));
  EXPECT_EQ(page->GetDlgItemText(CDirectMusicPage::IDC_FILE), "/music/b.mid");
  ShowTab(kColor);
  EXPECT_EQ(Text("MusicPage", "OuterMidiFile"), "/music/b.mid");
  // The built-in option without a piece picked is no music.
  ShowTab(kMusic);
  Click(page, CDirectMusicPage::IDC_START_BUILTIN);
  ShowTab(kColor);
  EXPECT_EQ(Dword("MusicPage", "StartingMusic"), 0);
}

// The missing file is found before anything is written, so the other two changes on the page are
// not saved either and the old start music stays.
TEST_F(MusicPageTest, TheExternalChoiceWithoutAFileWritesNothingAtAll) {
  registry::SetDword("MusicPage", "StartingMusic", 179);
  CPropertyPage* page = OpenMusic();
  Click(page, CDirectMusicPage::IDC_START_FILE);
  Click(page, CDirectMusicPage::IDC_REPEAT);
  Click(page, CDirectMusicPage::IDC_END_NONE);
  ShowTab(kColor);
  EXPECT_EQ(sheet->GetActiveIndex(), kColor);  // the switch goes ahead
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, CP932("midiファイルが設定されていません。"));
  EXPECT_EQ(Dword("MusicPage", "StartingMusic"), 179);
  EXPECT_FALSE(Has("MusicPage", "Loop"));
  EXPECT_FALSE(Has("MusicPage", "EndingMusic"));
}

// The stored Loop value of 0 must not end the test play. Sound is proved by rendering half a
// second and finding a peak above zero.
TEST_F(MusicPageTest, TestPlayOfABuiltInPieceRepeatsAndTheStopButtonEndsIt) {
  registry::SetDword("MusicPage", "StartingMusic", 186);
  registry::SetDword("MusicPage", "Loop", 0);
  CPropertyPage* page = OpenMusic();
  Click(page, CDirectMusicPage::IDC_PLAY);
  EXPECT_FALSE(offline.player->IsFinished());
  EXPECT_GT(offline.Render(0.5).peak, 0.0f);
  // Leaving the page does not stop the test.
  ShowTab(kColor);
  EXPECT_FALSE(offline.player->IsFinished());
  ShowTab(kMusic);
  Click(page, CDirectMusicPage::IDC_STOP);
  EXPECT_TRUE(offline.player->IsFinished());
}

TEST_F(MusicPageTest, WithoutMusicThePageShowsItsValuesDisabledAndStillSaves) {
  // This player is never prepared, which is how the page sees a system without music. It takes the
  // place of the fixture's prepared one.
  CDirectMusicPlayer unprepared(std::make_unique<COfflineMusicOutput>());
  CDirectMusicPage::SetPlayerForTesting(&unprepared);
  registry::SetDword("MusicPage", "StartingMusic", 184);
  CPropertyPage* page = OpenMusic();
  EXPECT_TRUE(page->IsDlgButtonChecked(CDirectMusicPage::IDC_START_BUILTIN));
  // One control from each part of the page, so that a part left enabled is noticed.
  for (int id : {CDirectMusicPage::IDC_START_NONE, CDirectMusicPage::IDC_PLAY, CDirectMusicPage::IDC_PIECE,
                 CDirectMusicPage::IDC_END_FIRST})
    EXPECT_FALSE(page->GetDlgItem(id)->isEnabled()) << id;
  ShowTab(kColor);
  // Disabled controls still hold their values: the stored piece is written back unchanged, and the
  // ending music gets its starting value.
  EXPECT_EQ(Dword("MusicPage", "StartingMusic"), 184);
  EXPECT_EQ(Dword("MusicPage", "EndingMusic"), 177);
}

// Covers two ways a setting travels. Most values are stored when the tab is left, while detail and
// timing are also posted to the main window, whose messages the tests read through owner->Of().
// The changed flag tells the two apart.
class ThreeDPageTest : public SheetTest {
 protected:
  CPropertyPage* Open3D() {
    Open();
    ShowTab(k3D);
    return sheet->GetPage(k3D);
  }
  QComboBox* List(int id) { return sheet->GetPage(k3D)->GetDlgItemAs<QComboBox>(id); }
  QSlider* Slider(int id) { return sheet->GetPage(k3D)->GetDlgItemAs<QSlider>(id); }
  // Processes events for a span of real time. Pump() delivers only what is already waiting, which
  // is too little for a message sent after a delay.
  static void PumpFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
};

// The devices depend on the machine, so the expected values follow from the two counts. Hardware
// is tried when there is some, otherwise software; D3DMode is 1 for the first and 2 for the
// second.
TEST_F(ThreeDPageTest, ListsTheRealDevicesAndSavesTheChosenDriver) {
  CPropertyPage* page = Open3D();
  const int hw = List(CDirect3DPage::IDC_HW_LIST)->count();
  const int sw = List(CDirect3DPage::IDC_SW_LIST)->count();
  ASSERT_GT(hw + sw, 0) << "no 3D device here";
  EXPECT_TRUE(page->IsDlgButtonChecked(CDirect3DPage::IDC_STANDARD));
  EXPECT_EQ(page->GetDlgItem(CDirect3DPage::IDC_HARDWARE)->isEnabled(), hw > 0);
  EXPECT_EQ(page->GetDlgItem(CDirect3DPage::IDC_SOFTWARE)->isEnabled(), sw > 0);
  const int id = hw > 0 ? CDirect3DPage::IDC_HARDWARE : CDirect3DPage::IDC_SOFTWARE;
  QComboBox* list = List(hw > 0 ? CDirect3DPage::IDC_HW_LIST : CDirect3DPage::IDC_SW_LIST);
  Click(page, id);
  // The list's text can be edited, and the name is saved as it stands there, even when it matches
  // no entry.
  list->setEditText("typed name");
  Click(page, CDirect3DPage::IDC_WIRE);
  ShowTab(kColor);
  EXPECT_EQ(Dword("Direct3D", "D3DMode"), hw > 0 ? 1 : 2);
  EXPECT_EQ(Text("Direct3D", "DriverName"), "typed name");
  EXPECT_EQ(Dword("Direct3D", "ShadingMode"), 0);
  EXPECT_EQ(Dword("Direct3D", "ObjectMode"), 1);
  // The detail slider was not moved; 3 is its starting value.
  EXPECT_EQ(Dword("Direct3D", "PolygonDetail"), 3);
  EXPECT_FALSE(Has("Direct3D", "RenderSpeed"));  // real time: the step stands
  EXPECT_EQ(sheet->Direct3DPage().GetChangedFlag(), 1);
}

TEST_F(ThreeDPageTest, AStoredDriverThatIsMissingFallsBackToTheStandardChoice) {
  registry::SetDword("Direct3D", "D3DMode", 1);
  registry::SetString("Direct3D", "DriverName", "No Such Device");
  CPropertyPage* page = Open3D();
  QComboBox* hw = List(CDirect3DPage::IDC_HW_LIST);
  // Without a hardware device the page goes back to the standard choice, saves mode 0 with an
  // empty name and sets the changed flag, since that differs from what was stored. With one,
  // hardware stays chosen and the first device stands in for the missing name.
  if (hw->count() == 0) {
    EXPECT_TRUE(page->IsDlgButtonChecked(CDirect3DPage::IDC_STANDARD));
    ShowTab(kColor);
    EXPECT_EQ(Dword("Direct3D", "D3DMode"), 0);
    EXPECT_EQ(Text("Direct3D", "DriverName"), "");
    EXPECT_EQ(sheet->Direct3DPage().GetChangedFlag(), 1);
  } else {
    EXPECT_TRUE(page->IsDlgButtonChecked(CDirect3DPage::IDC_HARDWARE));
    EXPECT_EQ(hw->currentIndex(), 0);
  }
}

TEST_F(ThreeDPageTest, DetailAndTimingReachTheMainWindowAtOnceAndLeaveTheFlagClear) {
  // A step is stored but no timing mode, and the page then starts in real time. The step slider is
  // therefore disabled, yet its 12 is kept and sent later.
  registry::SetDword("Direct3D", "RenderSpeed", 12);
  CPropertyPage* page = Open3D();
  EXPECT_FALSE(Slider(CDirect3DPage::IDC_STEP)->isEnabled());
  // Moved and back within half a second: nothing is sent.
  Slider(CDirect3DPage::IDC_DETAIL)->setValue(7);
  // 3 is where the slider started, so after the delay there is no change left to send.
  Slider(CDirect3DPage::IDC_DETAIL)->setValue(3);
  PumpFor(700);
  EXPECT_TRUE(owner->Of(UM_SET_POLYGON_DETAIL).empty());
  Slider(CDirect3DPage::IDC_DETAIL)->setValue(8);
  Pump();
  EXPECT_TRUE(owner->Of(UM_SET_POLYGON_DETAIL).empty());  // not before the delay
  PumpFor(700);
  EXPECT_EQ(owner->Of(UM_SET_POLYGON_DETAIL), (std::vector<Posted>{{UM_SET_POLYGON_DETAIL, 8, 9}}));
  // The main window has the new detail already, but the store gets it only when the tab is left.
  EXPECT_FALSE(Has("Direct3D", "PolygonDetail"));

  Click(page, CDirect3DPage::IDC_FIXED);
  // Unlike the detail, the timing mode is written at the click itself.
  EXPECT_EQ(Dword("Direct3D", "RenderRealtime"), 0);
  EXPECT_TRUE(Slider(CDirect3DPage::IDC_STEP)->isEnabled());
  Click(page, CDirect3DPage::IDC_REALTIME);
  EXPECT_EQ(Dword("Direct3D", "RenderRealtime"), 1);
  Pump();
  // The first number is the step and the second tells real time: fixed timing sends the stored
  // step 12 with 0, real time sends 0 with 1.
  EXPECT_EQ(owner->Of(UM_SET_RENDER_MODE),
            (std::vector<Posted>{{UM_SET_RENDER_MODE, 12, 0}, {UM_SET_RENDER_MODE, 0, 1}}));
  ShowTab(kColor);
  EXPECT_EQ(Dword("Direct3D", "PolygonDetail"), 8);
  // The detail did change, from 3 to 8, but the main window has been told, so the flag stays
  // clear.
  EXPECT_EQ(sheet->Direct3DPage().GetChangedFlag(), 0);
}

// A change of the fixed step is posted at once and also sets the flag. The flag compares with the
// values the page had when it opened, not with those saved last.
TEST_F(ThreeDPageTest, TheFixedStepIsSavedAndKeepsTheFlagAgainstTheFirstValues) {
  registry::SetDword("Direct3D", "RenderRealtime", 0);
  registry::SetDword("Direct3D", "RenderSpeed", 7);
  Open3D();
  EXPECT_TRUE(sheet->GetPage(k3D)->IsDlgButtonChecked(CDirect3DPage::IDC_FIXED));
  Slider(CDirect3DPage::IDC_STEP)->setValue(20);
  Pump();
  EXPECT_EQ(owner->Of(UM_SET_RENDER_MODE), (std::vector<Posted>{{UM_SET_RENDER_MODE, 20, 0}}));
  // The second round changes nothing. If the first save became the new basis of comparison, the
  // flag would fall back to 0 here.
  for (int round = 0; round < 2; ++round) {
    ShowTab(kColor);
    EXPECT_EQ(Dword("Direct3D", "RenderSpeed"), 20);
    EXPECT_EQ(sheet->Direct3DPage().GetChangedFlag(), 1) << round;
    ShowTab(k3D);
  }
}

}  // namespace
}  // namespace settingstest
