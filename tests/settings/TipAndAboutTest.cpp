// The tip of the day read from "tips.txt" with its rules, and the about page.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "core/AnimateWnd.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "settings/HomePageDlg.h"
#include "settings/TipDlg.h"
#include "settings/TipFile.h"
#include "shared/ModulePath.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <QTest>

namespace {

// Gives each test an empty program folder of its own for "tips.txt" and answers message boxes with
// OK while keeping their texts, so that no box can block a run.
class TipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAnimationTimeScale(0);
    dir = lumitest::MakeTempDir("program");
    CModulePath::OverrideForTesting(dir);
    // The hook holds a pointer to this fixture, so TearDown must remove it before the fixture goes
    // away.
    SetMessageBoxHook([this](const MessageBoxCall& c) {
      boxes.push_back(c.text);
      return IDOK;
    });
  }
  void TearDown() override {
    SetMessageBoxHook(nullptr);
    CModulePath::OverrideForTesting("");
  }
  void WriteTips(const std::string& text) { lumitest::WriteFile(dir + "/tips.txt", text); }
  // One construction and destruction of the dialog, as a start that does not show it.
  static std::string BuildOnce() {
    // The constructor already reads a tip, and the place reached is in the store once the object
    // is gone. Each call therefore moves on by one tip.
    CTipDlg tip;
    return tip.GetTipText();
  }
  std::string dir;
  std::vector<std::string> boxes;
};

// A tip begins in the first column: " indented" and the line with the tab are passed over like the
// comment and the empty line.
TEST_F(TipTest, EachBuildReadsTheNextTipAndSkipsCommentsBlanksAndEmptyLines) {
  WriteTips("; a comment\r\nfirst tip\r\n\r\n indented\r\n\tTabbed\r\nsecond tip\r\nthird tip\r\n");
  EXPECT_EQ(BuildOnce(), "first tip\n");
  // The position counts bytes of the file with both line end characters: 11 + 2 for the comment
  // and 9 + 2 for the tip make 24. The tip's text itself keeps a single line feed.
  EXPECT_EQ(registry::GetDword("Tip", "FilePos").value_or(-1), 24);  // just after it
  EXPECT_EQ(BuildOnce(), "second tip\n");
  EXPECT_EQ(BuildOnce(), "third tip\n");
  EXPECT_EQ(BuildOnce(), "first tip\n");  // the end wraps to the start
  EXPECT_TRUE(boxes.empty());
}

TEST_F(TipTest, APositionBeyondTheEndWrapsAndAFileWithoutTipsShowsNothing) {
  WriteTips("only tip");
  registry::SetDword("Tip", "FilePos", 5000);
  // The stored stamp must match the file. Otherwise the file would count as a new one and be read
  // from its start, and the position 5000 would not be tried at all.
  registry::SetString("Tip", "TimeStamp", CtimeText(fsys::GetCreationTime(dir + "/tips.txt").value_or(0)));
  EXPECT_EQ(BuildOnce(), "only tip");  // a last line without its end
  WriteTips("; nothing\r\n  \r\n");
  registry::SetDword("Tip", "FilePos", 0);  // the same second may give the same time stamp
  // With no tip in the file the search has to end by itself, with an empty text, instead of
  // wrapping again and again.
  EXPECT_EQ(BuildOnce(), "");
}

TEST_F(TipTest, AnotherFileStartsAgainAtItsFirstTip) {
  WriteTips("one\r\ntwo\r\n");
  EXPECT_EQ(BuildOnce(), "one\n");
  EXPECT_EQ(BuildOnce(), "two\n");
  const std::string stamp = registry::GetString("Tip", "TimeStamp").value_or("");
  // This is the form of the C library's ctime without its closing newline, always 24 characters.
  EXPECT_EQ(stamp.size(), 24u) << stamp;  // "Wed Jan 02 02:03:55 1980"
  registry::SetString("Tip", "TimeStamp", "Mon Jan 01 00:00:00 1990");
  EXPECT_EQ(BuildOnce(), "one\n");
}

// 1500 characters come as 999 + 501. The first piece has no line end and counts as a tip of its
// own; the second continues where it stopped and carries the line feed.
TEST_F(TipTest, LongLinesAreReadInPiecesOf999Characters) {
  WriteTips(std::string(1500, 'a') + "\r\nnext\r\n");
  EXPECT_EQ(BuildOnce(), std::string(999, 'a'));
  EXPECT_EQ(BuildOnce(), std::string(501, 'a') + "\n");
  EXPECT_EQ(BuildOnce(), "next\n");
}

TEST_F(TipTest, WithoutTheFileTheDialogSaysSoAndKeepsThePosition) {
  registry::SetDword("Tip", "FilePos", 77);
  {
    CTipDlg tip;
    // The text in place of a tip is string 138 of the resources.
    EXPECT_EQ(tip.GetTipText(), LoadString(138));
    // DoModal does not return until the dialog ends, so the checks are queued first. The timer
    // fires once the dialog's own event loop runs, and the click at its end lets DoModal return.
    QTimer::singleShot(0, &tip, [&tip] {
      EXPECT_FALSE(tip.GetDlgItem(CTipDlg::IDC_NEXT)->isEnabled());
      tip.GetDlgItemAs<QPushButton>(IDOK)->click();
    });
    EXPECT_EQ(tip.DoModal(), IDOK);
  }
  EXPECT_EQ(registry::GetDword("Tip", "FilePos").value_or(-1), 77);
}

// Follows three tips through two dialogs: building the first reads "a", its Next button reads "b",
// and building the second must give "c", although the first was left with Escape.
TEST_F(TipTest, TheButtonStoresTheShowAtStartBoxAndEscapeDoesNot) {
  WriteTips("a\r\nb\r\nc\r\n");
  {
    CTipDlg tip;
    EXPECT_TRUE(tip.GetShowAtStartup());
    QTimer::singleShot(0, &tip, [&tip] {
      EXPECT_EQ(tip.GetWindowText(), CP932("ﾜﾝﾎﾟｲﾝﾄ"));
      EXPECT_EQ(tip.GetDlgItemAs<QLabel>(CTipDlg::IDC_TIP)->text(), "a\n");
      tip.GetDlgItemAs<QPushButton>(CTipDlg::IDC_NEXT)->click();
      EXPECT_EQ(tip.GetDlgItemAs<QLabel>(CTipDlg::IDC_TIP)->text(), "b\n");
      tip.GetDlgItemAs<QCheckBox>(CTipDlg::IDC_STARTUP)->setChecked(false);
      QTest::keyClick(&tip, Qt::Key_Escape);
    });
    EXPECT_EQ(tip.DoModal(), IDCANCEL);
  }
  // The box was cleared before Escape, yet nothing may have been stored, not even a default.
  EXPECT_FALSE(registry::GetDword("Tip", "StartUp").has_value());
  {
    CTipDlg tip;
    EXPECT_EQ(tip.GetTipText(), "c\n");  // the next tip was read too
    QTimer::singleShot(0, &tip, [&tip] {
      tip.GetDlgItemAs<QCheckBox>(CTipDlg::IDC_STARTUP)->setChecked(false);
      tip.GetDlgItemAs<QPushButton>(IDOK)->click();
    });
    tip.DoModal();
  }
  // The stored value has the opposite sense of the box: 1 means that the tip is not shown at
  // start.
  EXPECT_EQ(registry::GetDword("Tip", "StartUp").value_or(-1), 1);
  CTipDlg after;
  EXPECT_FALSE(after.GetShowAtStartup());
}

TEST_F(TipTest, ATipThatLooksLikeMarkupIsShownAsItStands) {
  WriteTips("<img src=\"/dev/zero\"> <b>bold</b>\r\n");
  CTipDlg tip;
  QTimer::singleShot(0, &tip, [&tip] {
    auto* label = tip.GetDlgItemAs<QLabel>(CTipDlg::IDC_TIP);
    // QLabel's text() returns the raw string in either format, so this check is the one that shows
    // the tags are not interpreted. With automatic detection the label could treat the tip as rich
    // text and try to load the image.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), "<img src=\"/dev/zero\"> <b>bold</b>\n");
    tip.GetDlgItemAs<QPushButton>(IDOK)->click();
  });
  EXPECT_EQ(tip.DoModal(), IDOK);
}

// The close box closes as the dialog's "閉じる" button does: the box's state is stored.
TEST_F(TipTest, TheCloseBoxStoresTheShowAtStartBoxAsTheButtonDoes) {
  WriteTips("a\r\nb\r\n");
  CTipDlg tip;
  QTimer::singleShot(0, &tip, [&tip] {
    tip.GetDlgItemAs<QCheckBox>(CTipDlg::IDC_STARTUP)->setChecked(false);
    tip.close();
  });
  // Closing the window gives the button's result, IDOK, where Escape gives IDCANCEL.
  EXPECT_EQ(tip.DoModal(), IDOK);
  EXPECT_EQ(registry::GetDword("Tip", "StartUp").value_or(-1), 1);
}

// Enter presses the dialog's default button "閉じる" also while the box has the
// focus: it never toggles the box the user left as it was.
TEST_F(TipTest, EnterOnTheFocusedBoxClosesAndLeavesTheBoxAsItWas) {
  WriteTips("a\r\n");
  {
    CTipDlg tip;
    QTimer::singleShot(0, &tip, [&tip] {
      auto* box = tip.GetDlgItemAs<QCheckBox>(CTipDlg::IDC_STARTUP);
      // Qt reports a focus widget for the active window only, so the dialog is activated before
      // the box gets the focus.
      QApplication::setActiveWindow(&tip);
      box->setFocus();
      EXPECT_EQ(QApplication::focusWidget(), box);
      QTest::keyClick(box, Qt::Key_Return);
      // Should Enter not close it, the test fails instead of waiting for ever.
      QTimer::singleShot(5000, &tip, [&tip] { tip.EndDialog(IDCANCEL); });
    });
    EXPECT_EQ(tip.DoModal(), IDOK);
  }
  CTipDlg after;
  // Closing stores the state of the box, so a box toggled by Enter would show up here as false.
  EXPECT_TRUE(after.GetShowAtStartup());
}

TEST_F(TipTest, TheShippedTipsAreJapaneseTextOfTheProgram) {
  const std::string shipped = lumitest::ReadFile(lumitest::BuildBinDir() + "/tips.txt");
  ASSERT_FALSE(shipped.empty());
  // Points the program folder at the build output, so the real file is read in place of one
  // written by the test.
  CModulePath::OverrideForTesting(lumitest::BuildBinDir());
  int tips = 0;
  CTipFile file;
  ASSERT_TRUE(file.Open(lumitest::BuildBinDir() + "/tips.txt"));
  std::string line;
  while (file.ReadLine(&line))
    if (CTipFile::IsTipLine(line)) {
      ++tips;
      // CP932 text that reads back whole.
      EXPECT_EQ(cp932::FromUtf8(cp932::ToUtf8(line)), line);
      // U+FFFD is the character a decoder puts where it could not read the bytes.
      EXPECT_EQ(cp932::ToQString(line).indexOf(QChar(0xFFFD)), -1);
    }
  EXPECT_GE(tips, 10);
}

// The link signal is emitted by hand, so no link has to be found and clicked on the page. After
// each one the current page must still be the program's own.
TEST(AboutPage, ShowsTheProgramsPageAndIgnoresAppLinksInAnyCase) {
  SetAnimationTimeScale(0);
  CHomePageDlg dlg;
  QTimer::singleShot(0, &dlg, [&dlg] {
    CHtmlCtrl& html = dlg.GetHtmlCtrl();
    EXPECT_EQ(dlg.GetDlgItem(CHomePageDlg::IDC_PAGE), &html);
    EXPECT_EQ(dlg.GetWindowText(), "Lumivera2001 HomePage");
    const QString text = html.toPlainText();
    EXPECT_TRUE(text.contains("Lumivera2001"));
    EXPECT_TRUE(text.contains("LGPL"));
    EXPECT_TRUE(text.contains(QString::fromUtf8("バージョン")));
    // The last of these has an unknown word after the colon: the prefix alone decides.
    for (const char* link : {"app:close", "APP:close", "App:x"}) {
      EXPECT_TRUE(CHtmlCtrl::IsAppLink(link)) << link;
      emit html.anchorClicked(QUrl(link));
      EXPECT_EQ(html.GetCurrentPage(), "lumivera2001.html");
    }
    // Starts with the same three letters but has no colon after them, so it is an ordinary page.
    EXPECT_FALSE(CHtmlCtrl::IsAppLink("apple.html"));
    dlg.GetDlgItemAs<QPushButton>(IDOK)->click();
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // The page's picture must be found among the resources under its upper-case name.
  EXPECT_TRUE(FindResource("HTML", "LUMIVERA2001.JPG").has_value());
}

}  // namespace
