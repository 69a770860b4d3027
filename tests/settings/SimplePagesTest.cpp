// The colour, font, staff roll and mail display pages: loaded from the store,
// changed through their controls, written when they are left.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSlider>

#include <ctime>

#include "mail/read/MailFilterDialog.h"
#include "platform/FileSystem.h"
#include "platform/Timing.h"
#include "shared/UserMessages.h"
#include "tests/platform/db/SchemaDatabase.h"
#include "tests/settings/SheetFixture.h"
#include "tests/support/TestEnv.h"

namespace settingstest {
namespace {

// The values are page indexes, given both to ShowTab and to GetPage, so their order must be that
// of the sheet's tabs: kBackground is 0, kColor 1 and kStaff 8.
enum { kBackground, kColor, kFont, kMail, kMailDisplay, k3D, kMusic, kRule, kStaff };

using ColorPageTest = SheetTest;

// Opening the tab loads the values and moving to another tab writes them, so the store is compared
// after ShowTab(kFont). Values the test never stored must then appear with their defaults.
TEST_F(ColorPageTest, LoadsChangesAndWritesTheColoursAndModes) {
  // A COLORREF holds blue, green and red from the high byte down, so 0x102030 is red 0x30, green
  // 0x20, blue 0x10.
  registry::SetDword("ColorPage", "ColorSaturday", 0x102030);
  registry::SetDword("ColorPage", "NormMode", 5);
  registry::SetDword("ColorPage", "HolidayMode", 1);
  registry::SetDword("ColorPage", "", 0);
  registry::SetDword("ColorPage", "BlinkSpeed", 900);
  CControlPanel& s = Open();
  ShowTab(kColor);
  CPropertyPage* page = s.GetPage(kColor);
  // NormMode 5 checks no weekday choice.
  for (int id : {CColorPage::IDC_NORM_SINGLE, CColorPage::IDC_NORM_FACES, CColorPage::IDC_NORM_RANDOM})
    EXPECT_FALSE(page->IsDlgButtonChecked(id)) << id;
  // The mode counts from the "on" choice: 1 checks the off button here, and clicking IDC_MYDAY_OFF
  // further down stores 1 as well. MydayMode is not stored yet, so its on button shows the
  // default.
  EXPECT_TRUE(page->IsDlgButtonChecked(CColorPage::IDC_HOLIDAY_OFF));
  EXPECT_TRUE(page->IsDlgButtonChecked(CColorPage::IDC_MYDAY_ON));
  EXPECT_FALSE(page->IsDlgButtonChecked(CColorPage::IDC_BLINK));
  auto* slider = page->GetDlgItemAs<QSlider>(CColorPage::IDC_BLINK_SPEED);
  EXPECT_FALSE(slider->isEnabled());
  EXPECT_TRUE(page->GetDlgItem(CColorPage::IDC_FAST)->isEnabled());  // until the box is clicked
  // The stored speed reaches the slider although the slider is disabled.
  EXPECT_EQ(slider->value(), 900);

  // A cancelled colour dialog changes nothing; an answered one takes the colour.
  QTest::mouseClick(page->GetDlgItem(CColorPage::IDC_SATURDAY), Qt::LeftButton);
  dialogs.colors.push_back(0x00ABCDEF);
  QTest::mouseClick(page->GetDlgItem(CColorPage::IDC_SATURDAY), Qt::LeftButton);
  // Both dialogs opened with the stored colour. The second 0x102030 proves that the cancelled
  // first one left the page's colour alone.
  EXPECT_EQ(dialogs.colorInitials, (std::vector<COLORREF>{0x102030, 0x102030}));
  Click(page, CColorPage::IDC_NORM_FACES);
  Click(page, CColorPage::IDC_MYDAY_OFF);
  Click(page, CColorPage::IDC_BLINK);
  EXPECT_TRUE(slider->isEnabled());
  slider->setValue(1500);
  ShowTab(kFont);

  EXPECT_EQ(Dword("ColorPage", "ColorSaturday"), 0x00ABCDEF);
  // ColorNormal and ColorToday were neither stored nor changed, so leaving the page writes their
  // defaults too: a green of 0xC0, and cyan, since 0xFFFF00 has blue and green full and red zero.
  EXPECT_EQ(Dword("ColorPage", "ColorNormal"), 0x00C000);
  EXPECT_EQ(Dword("ColorPage", "ColorToday"), 0xFFFF00);
  // A click on a weekday choice replaces the stored 5. HolidayMode was not touched and goes back
  // as the 1 it was loaded with.
  EXPECT_EQ(Dword("ColorPage", "NormMode"), 1);
  EXPECT_EQ(Dword("ColorPage", "HolidayMode"), 1);
  EXPECT_EQ(Dword("ColorPage", "MydayMode"), 1);
  EXPECT_EQ(Dword("ColorPage", ""), 1);
  EXPECT_EQ(Dword("ColorPage", "BlinkSpeed"), 1500);
}

// With no weekday button checked, the page must keep the loaded number. Taking the mode from the
// buttons on leaving would lose the 5.
TEST_F(ColorPageTest, AnUntouchedModeOutsideTheChoicesIsWrittenBack) {
  registry::SetDword("ColorPage", "NormMode", 5);
  Open();
  ShowTab(kColor);
  ShowTab(kFont);
  EXPECT_EQ(Dword("ColorPage", "NormMode"), 5);
  EXPECT_EQ(Dword("ColorPage", "ColorSunday"), 0x0000DF);
}

// Both swatches get the same pure red, 0x0000FF as a COLORREF, so a difference in their bottom
// rows comes from the painting and not from the colour.
TEST_F(ColorPageTest, AnniversaryAndTodaySwatchesAreFilledToTheirBottomEdge) {
  registry::SetDword("ColorPage", "ColorHoliday", 0x0000FF);
  registry::SetDword("ColorPage", "ColorMyday", 0x0000FF);
  CControlPanel& s = Open();
  ShowTab(kColor);
  // Looks at one pixel, in the last row and the middle column, where the left and right edges of
  // the swatch cannot interfere.
  auto bottomRowIsRed = [&](int id) {
    QWidget* w = s.GetPage(kColor)->GetDlgItem(id);
    const QImage image = w->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() - 1) == QColor(255, 0, 0);
  };
  EXPECT_FALSE(bottomRowIsRed(CColorPage::IDC_HOLIDAY));
  EXPECT_TRUE(bottomRowIsRed(CColorPage::IDC_MYDAY));
}

using FontPageTest = SheetTest;

// Unlike the colours, a font is stored by the click that chose it. The test therefore ends with
// the close box, which saves nothing itself, and still expects the fonts in the store.
TEST_F(FontPageTest, AChosenFontIsWrittenAtOnceInWholePointsAndAnnounced) {
  registry::SetString("FontPage", "MemoFaceName", CP932("ＭＳ 明朝"));
  registry::SetDword("FontPage", "MemoPointSize", 12);
  CControlPanel& s = Open();
  ShowTab(kFont);
  CPropertyPage* page = s.GetPage(kFont);
  // The answers are used up in the order of the clicks: memo 10.5, staff roll 18, frame rate 11,
  // marquee 9. The fifth click finds none left, which counts as a cancelled dialog.
  dialogs.fonts = {FontChoice{"IPAPGothic", 10.5}, FontChoice{"IPAPGothic", 18}, FontChoice{"IPAMincho", 11},
                   FontChoice{"IPAPGothic", 9}};
  Click(page, CFontPage::IDC_MEMO_FONT);
  Click(page, CFontPage::IDC_END_FONT);
  Click(page, CFontPage::IDC_FPS_FONT);
  Click(page, CFontPage::IDC_MARKEY_FONT);
  Click(page, CFontPage::IDC_MEMO_FONT);  // cancelled: nothing changes
  // Stops the test here if a dialog is missing, because the lines below index into the list.
  ASSERT_EQ(dialogs.fontInitials.size(), 5u);
  EXPECT_EQ(dialogs.fontInitials[0].face, CP932("ＭＳ 明朝"));
  EXPECT_EQ(dialogs.fontInitials[0].points, 12);
  // Nothing was stored for the staff roll, so its dialog starts with no face name and the default
  // of 15 points.
  EXPECT_EQ(dialogs.fontInitials[1].face, "");
  EXPECT_EQ(dialogs.fontInitials[1].points, 15);
  // The close box saves nothing more, yet the fonts stay.
  s.close();
  Pump();
  EXPECT_EQ(Text("FontPage", "MemoFaceName"), "IPAPGothic");
  // 10.5 points lose their half. The cancelled second memo dialog has not changed the value
  // either.
  EXPECT_EQ(Dword("FontPage", "MemoPointSize"), 10);
  EXPECT_EQ(Dword("FontPage", "EndPointSize"), 18);
  EXPECT_EQ(Text("FontPage", "FrameRateFaceName"), "IPAMincho");
  EXPECT_EQ(Dword("FontPage", "FrameRatePointSize"), 11);
  EXPECT_EQ(Dword("FontPage", "MarkeyPointSize"), 9);
  // The staff-roll font is announced to nobody.
  EXPECT_EQ(owner->Of(UM_MEMOFONT_CHANGED), (std::vector<Posted>{{UM_MEMOFONT_CHANGED, 0, 0}}));
  // The first argument is 0 for a new font. The frame rate switch sends the same message with its
  // own state there.
  EXPECT_EQ(owner->Of(UM_FPSFONT_CHANGED), (std::vector<Posted>{{UM_FPSFONT_CHANGED, 0, 0}}));
  EXPECT_EQ(owner->Of(UM_MARQUEEFONT_CHANGED), (std::vector<Posted>{{UM_MARQUEEFONT_CHANGED, 0, 0}}));
}

TEST_F(FontPageTest, SamplesAreDrawnInTheStoredFonts) {
  // Stores the size, opens a new sheet and counts the dark pixels of the memo sample, as a measure
  // of how large the text was drawn.
  auto inkOf = [this](int points) {
    registry::SetDword("FontPage", "MemoPointSize", points);
    CControlPanel& s = Open();
    ShowTab(kFont);
    const QImage image = s.GetPage(kFont)->GetDlgItem(CFontPage::IDC_MEMO_SAMPLE)->grab().toImage();
    int ink = 0;
    // Three pixels are left out on each side so that the border of the sample is not counted as
    // ink.
    for (int y = 3; y < image.height() - 3; ++y)
      for (int x = 3; x < image.width() - 3; ++x)
        if (qGray(image.pixel(x, y)) < 100) ++ink;
    // The next call must build a sheet that loads the new size. The reference s is dead from here
    // on.
    sheet.reset();
    return ink;
  };
  const int small = inkOf(8);
  const int large = inkOf(20);
  EXPECT_GT(small, 0);
  // From 8 to 20 points the letters grow 2.5 times in each direction, so asking for twice the ink
  // leaves room for differences in rendering.
  EXPECT_GT(large, small * 2);
}

// 9.9 is the case that tells cutting from rounding: it must give 9, where rounding would give 10.
TEST_F(FontPageTest, StoredSizesDropTheFraction) {
  const std::pair<double, int> cases[] = {{10.5, 10}, {10.0, 10}, {9.9, 9}, {72.0, 72}, {8.25, 8}};
  for (const auto& [chosen, stored] : cases) EXPECT_EQ(CFontPage::StoredPointSize(chosen), stored) << chosen;
}

// The two controls have a double path: a message to the owner at the moment of the change, and the
// store when the page is left.
TEST_F(FontPageTest, SpeedAndFrameRateSwitchActAtOnceAndAreStoredOnLeaving) {
  registry::SetDword("FontPage", "StreamSpeed", 30);
  registry::SetDword("FontPage", "NoFPS", 1);
  CControlPanel& s = Open();
  ShowTab(kFont);
  CPropertyPage* page = s.GetPage(kFont);
  auto* slider = page->GetDlgItemAs<QSlider>(CFontPage::IDC_STREAM_SPEED);
  EXPECT_EQ(slider->minimum(), 5);
  EXPECT_EQ(slider->maximum(), 70);
  EXPECT_EQ(slider->value(), 30);
  EXPECT_TRUE(page->IsDlgButtonChecked(CFontPage::IDC_NOFPS));
  Click(page, CFontPage::IDC_NOFPS);
  slider->setValue(44);
  Pump();
  // Clearing the "no frame rate" box sends 1, so the argument tells whether the rate is shown. The
  // stored NoFPS has the opposite sense and becomes 0.
  EXPECT_EQ(owner->Of(UM_FPSFONT_CHANGED), (std::vector<Posted>{{UM_FPSFONT_CHANGED, 1, 0}}));
  EXPECT_EQ(owner->Of(UM_STREAMSPEED_CHANGED), (std::vector<Posted>{{UM_STREAMSPEED_CHANGED, 44, 0}}));
  // The owner already has 44 while the store still holds the 30 from the start.
  EXPECT_EQ(Dword("FontPage", "StreamSpeed"), 30);
  ShowTab(kMail);
  EXPECT_EQ(Dword("FontPage", "StreamSpeed"), 44);
  EXPECT_EQ(Dword("FontPage", "NoFPS"), 0);
}

using StaffrollPageTest = SheetTest;

TEST_F(StaffrollPageTest, TheHintBecomesTheOwnTextAndTheOtherModesKeepIt) {
  CControlPanel& s = Open();
  ShowTab(kStaff);
  CPropertyPage* page = s.GetPage(kStaff);
  auto* edit = page->GetDlgItemAs<QPlainTextEdit>(CStaffrollPage::IDC_TEXT);
  EXPECT_TRUE(page->IsDlgButtonChecked(CStaffrollPage::IDC_DEFAULT));
  EXPECT_FALSE(edit->isEnabled());
  // Choosing the own text enables the box with the hint in it. Left unedited, the hint is saved as
  // if it had been typed.
  Click(page, CStaffrollPage::IDC_OWN);
  EXPECT_TRUE(edit->isEnabled());
  ShowTab(kColor);
  EXPECT_EQ(Dword("StaffScroll", "ScrollMode"), 2);
  const std::string hint = CP932("\r\nここに自分の好きなスタッフロールを考えて記述してください。");
  EXPECT_EQ(Text("StaffScroll", "ScrollText"), hint);

  ShowTab(kStaff);
  // The new text stays in the control while the default mode is chosen and across the tab changes,
  // so choosing the own text again and closing saves it without retyping.
  edit->setPlainText(QString::fromUtf8(">中央\n左"));
  Click(page, CStaffrollPage::IDC_DEFAULT);
  ShowTab(kColor);
  EXPECT_EQ(Dword("StaffScroll", "ScrollMode"), 0);
  EXPECT_EQ(Text("StaffScroll", "ScrollText"), hint);  // written only in the own-text mode
  ShowTab(kStaff);
  Click(page, CStaffrollPage::IDC_OWN);
  ClickClose();
  // The control separates lines with a bare line feed, the store with CR LF.
  EXPECT_EQ(Text("StaffScroll", "ScrollText"), CP932(">中央\r\n左"));
}

TEST_F(StaffrollPageTest, TheOwnTextTakesAtMost4096Characters) {
  registry::SetDword("StaffScroll", "ScrollMode", 2);
  registry::SetString("StaffScroll", "ScrollText", "abc");
  CControlPanel& s = Open();
  ShowTab(kStaff);
  auto* edit = s.GetPage(kStaff)->GetDlgItemAs<QPlainTextEdit>(CStaffrollPage::IDC_TEXT);
  EXPECT_EQ(edit->toPlainText(), "abc");
  // The insertion must come after "abc". Of the 5000 characters 4093 then fit, as 3 + 4093 = 4096,
  // and the rest is cut from the end.
  edit->moveCursor(QTextCursor::End);
  edit->insertPlainText(QString(5000, QLatin1Char('x')));
  EXPECT_EQ(edit->toPlainText().size(), 4096);
  EXPECT_TRUE(edit->toPlainText().startsWith("abc"));
}

// The settings store holds UTF-8: a text with characters CP932 lacks is stored as
// real UTF-8 and shown again exactly as typed.
TEST_F(StaffrollPageTest, AnOwnTextWithCharactersCp932LacksComesBackAsTyped) {
  // The face is a four-byte UTF-8 sequence, which a QString holds as two units, so the text also
  // tests characters beyond 16 bits.
  const QString typed = QString::fromUtf8(">Jos\xC3\xA9 \xF0\x9F\x98\x80\ncaf\xC3\xA9 \xE2\x82\xAC");
  {
    CControlPanel& s = Open();
    ShowTab(kStaff);
    CPropertyPage* page = s.GetPage(kStaff);
    Click(page, CStaffrollPage::IDC_OWN);
    page->GetDlgItemAs<QPlainTextEdit>(CStaffrollPage::IDC_TEXT)->setPlainText(typed);
    ClickClose();
  }
  // Reads the row straight from the database. Reading through the registry functions could hide
  // wrong bytes that a matching conversion turns back.
  EXPECT_EQ(lumitest::RawQuery(registry::StoreFilePath(),
                               "SELECT data FROM reg_value WHERE section = 'StaffScroll' AND name = 'ScrollText'"),
            ">Jos\xC3\xA9 \xF0\x9F\x98\x80\r\ncaf\xC3\xA9 \xE2\x82\xAC");
  // A new sheet has to take the text from the store; the old control would still hold it as typed.
  sheet.reset();
  CControlPanel& s = Open();
  ShowTab(kStaff);
  EXPECT_EQ(s.GetPage(kStaff)->GetDlgItemAs<QPlainTextEdit>(CStaffrollPage::IDC_TEXT)->toPlainText(), typed);
}

using MailDisplayPageTest = SheetTest;

// Each display choice enables one address button: showing all mail goes with the list of hidden
// addresses, showing none with the list of shown ones.
TEST_F(MailDisplayPageTest, ChoicesSwapTheFilterButtonsAndAreWrittenOnLeaving) {
  registry::SetDword("Email2Page", "AutoRead", 0);
  registry::SetDword("Email2Page", "Loop", 1);
  CControlPanel& s = Open();
  ShowTab(kMailDisplay);
  CPropertyPage* page = s.GetPage(kMailDisplay);
  EXPECT_FALSE(page->IsDlgButtonChecked(CEmailPage2::IDC_AUTOREAD));
  EXPECT_TRUE(page->IsDlgButtonChecked(CEmailPage2::IDC_LOOP));
  EXPECT_TRUE(page->IsDlgButtonChecked(CEmailPage2::IDC_SHOW_ALL));
  EXPECT_TRUE(page->GetDlgItem(CEmailPage2::IDC_HIDDEN_ADDRESSES)->isEnabled());
  EXPECT_FALSE(page->GetDlgItem(CEmailPage2::IDC_SHOWN_ADDRESSES)->isEnabled());
  Click(page, CEmailPage2::IDC_SHOW_NONE);
  EXPECT_FALSE(page->IsDlgButtonChecked(CEmailPage2::IDC_SHOW_ALL));
  EXPECT_FALSE(page->GetDlgItem(CEmailPage2::IDC_HIDDEN_ADDRESSES)->isEnabled());
  EXPECT_TRUE(page->GetDlgItem(CEmailPage2::IDC_SHOWN_ADDRESSES)->isEnabled());
  // DispMode has not been stored in this test, and -12345 is what Dword answers for that.
  EXPECT_EQ(Dword("Email2Page", "DispMode"), -12345);  // not before the save
  Click(page, CEmailPage2::IDC_AUTOREAD);
  ShowTab(kColor);
  EXPECT_EQ(Dword("Email2Page", "DispMode"), 0);
  EXPECT_EQ(Dword("Email2Page", "AutoRead"), 1);
  EXPECT_EQ(Dword("Email2Page", "Loop"), 1);
}

TEST_F(MailDisplayPageTest, TheFilterButtonsOpenTheAddressListOfTheirKind) {
  CControlPanel& s = Open();
  ShowTab(kMailDisplay);
  CPropertyPage* page = s.GetPage(kMailDisplay);
  // Collects the filter dialogs among the top-level windows. IsAlive leaves out a dialog that was
  // destroyed but whose widget still exists.
  auto openFilters = [] {
    std::vector<CMailFilterDialog*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = dynamic_cast<CMailFilterDialog*>(w); d && d->IsAlive()) open.push_back(d);
    return open;
  };
  Click(page, CEmailPage2::IDC_HIDDEN_ADDRESSES);
  Pump();
  std::vector<CMailFilterDialog*> open = openFilters();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0]->GetList().GetKind(), 0);
  // Closed before the second half, so that exactly one dialog is open there again.
  open[0]->DestroyWindow();
  Pump();
  // Enables the button for the shown addresses, which is disabled while all mail is shown.
  Click(page, CEmailPage2::IDC_SHOW_NONE);
  Click(page, CEmailPage2::IDC_SHOWN_ADDRESSES);
  Pump();
  open = openFilters();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0]->GetList().GetKind(), 1);
  open[0]->DestroyWindow();
  Pump();
}

// The log's file name comes from the date, so the clock is fixed at 4 March 2001 and the file is
// 20010304.txt.
TEST_F(MailDisplayPageTest, ListsTodaysReceptionLogUpToTheFirstLineWithoutItsEnd) {
  const std::time_t noon = lumitest::LocalNoon(2001, 3, 4);
  SetCurrentTimeSourceForTesting([noon] { return noon; });
  fsys::CreateDirectories(programDir + "/tmp");
  const std::string longLine(254, 'x');
  struct Case {
    std::string log;
    QStringList rows;
  };
  // A row needs its CR LF, and line and ending together may take 255 characters. 253 + 2 = 255 is
  // listed; 254 + 2 = 256 ends the list, so "three" after it is missing too. "last" has no ending
  // and is left out.
  const Case cases[] = {
      {"09:00:01 a\r\n09:00:02 b\r\nlast", {"09:00:01 a", "09:00:02 b"}},
      {"one\r\n" + longLine + "\r\nthree\r\n", {"one"}},
      {std::string(253, 'y') + "\r\n", {QString(253, QLatin1Char('y'))}},
  };
  for (const Case& c : cases) {
    lumitest::WriteFile(programDir + "/tmp/20010304.txt", c.log);
    CControlPanel& s = Open();
    ShowTab(kMailDisplay);
    auto* list = s.GetPage(kMailDisplay)->GetDlgItemAs<QListWidget>(CEmailPage2::IDC_LOG);
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    EXPECT_EQ(rows, c.rows);
    // The next case needs a page that reads the rewritten log from the start.
    sheet.reset();
  }
  // Another day's log is not today's.
  SetCurrentTimeSourceForTesting([noon] { return noon + 86400; });
  // One day on, the page looks for the log of 5 March. The file of the 4th is still there and must
  // not be listed.
  CControlPanel& s = Open();
  ShowTab(kMailDisplay);
  EXPECT_EQ(s.GetPage(kMailDisplay)->GetDlgItemAs<QListWidget>(CEmailPage2::IDC_LOG)->count(), 0);
  // The time source is global, so the real clock is put back for the tests that follow.
  SetCurrentTimeSourceForTesting(nullptr);
}

}  // namespace
}  // namespace settingstest
