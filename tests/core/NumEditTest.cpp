// The digits-only edit on a real edit of a real dialog, typed at with key clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "core/NumEdit.h"
#include "platform/Dialog.h"

namespace {

// The two handlers count and do not call the base class, so the dialog stays open and one test can
// press Enter, Escape and Tab in turn.
class EditDialog : public CDialog {
 public:
  EditDialog() : CDialog(0) {}
  int oks = 0;
  int cancels = 0;

 protected:
  void BuildDialog() override {
    SetDialogSize(120, 60);
    auto* first = new QLineEdit(this);
    first->setGeometry(10, 10, 80, 24);
    SetDlgItem(1022, first);
    // The second edit gives Tab somewhere to go, and gives the last test another edit to refuse.
    auto* second = new QLineEdit(this);
    second->setGeometry(10, 40, 80, 24);
    SetDlgItem(1023, second);
  }
  void OnOK() override { ++oks; }
  void OnCancel() override { ++cancels; }
};

class NumEditTest : public ::testing::Test {
 protected:
  // The order matters: Create makes the controls, so the edit can only be found and attached after
  // it. The window must be active before the focus checks mean anything.
  void SetUp() override {
    ASSERT_TRUE(dlg.Create());
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    ASSERT_TRUE(num.SubclassDlgItem(1022, &dlg));
    edit = dlg.GetDlgItemAs<QLineEdit>(1022);
    edit->setFocus();
  }
  EditDialog dlg;
  // Declared after the dialog, so it is destroyed first, while the edit it is attached to still
  // exists.
  CNumEdit num;
  QLineEdit* edit = nullptr;
};

TEST_F(NumEditTest, OnlyDigitsAndBackspaceAreTyped) {
  EXPECT_EQ(num.GetEdit(), edit);
  // The refused characters are dropped one by one and typing goes on: of "2a0-0 1x." the digits 2,
  // 0, 0 and 1 remain.
  QTest::keyClicks(edit, "2a0-0 1x.");
  EXPECT_EQ(edit->text(), "2001");
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "200");
  QTest::keyClick(edit, '!');
  // If this selected the whole text, the 5 typed next would replace it and leave "5". The expected
  // "2005" shows that the selection did not happen.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);  // a control character
  QTest::keyClick(edit, Qt::Key_5, Qt::KeypadModifier);
  EXPECT_EQ(edit->text(), "2005");
  // Full-width digits are no decimal digits of the edit.
  QKeyEvent fullWidthOne(QEvent::KeyPress, 0xFF11, Qt::NoModifier, QString::fromUtf8("１"));
  QApplication::sendEvent(edit, &fullWidthOne);
  EXPECT_EQ(edit->text(), "2005");
}

// Two steps left from the end of "123" put the caret after the 1, so the 9 makes "1923". Home and
// Delete then take the 1, End and Backspace take the 3.
TEST_F(NumEditTest, NavigationKeysMoveAndDeleteAsBefore) {
  QTest::keyClicks(edit, "123");
  QTest::keyClick(edit, Qt::Key_Left);
  QTest::keyClick(edit, Qt::Key_Left);
  QTest::keyClicks(edit, "9");
  EXPECT_EQ(edit->text(), "1923");
  QTest::keyClick(edit, Qt::Key_Home);
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_EQ(edit->text(), "923");
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "92");
}

TEST_F(NumEditTest, EnterEscapeAndTabReachTheDialog) {
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(dlg.oks, 1);
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(dlg.cancels, 1);
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(1023));
  // None of the three keys may leave a character behind in the edit.
  EXPECT_EQ(edit->text(), "");
}

TEST_F(NumEditTest, PastedTextMustBeAllDigits) {
  // A paste is taken whole or not at all: "12ab" does not leave "12", unlike typing, which filters
  // key by key.
  QApplication::clipboard()->setText("12ab");
  edit->paste();
  EXPECT_EQ(edit->text(), "");
  QApplication::clipboard()->setText("1234");
  edit->paste();
  EXPECT_EQ(edit->text(), "1234");
  // The keyboard's paste is a control character: discarded.
  edit->clear();
  // The clipboard still holds "1234", which paste() has just accepted, so the empty edit shows
  // that the key itself was discarded.
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), "");
}

TEST_F(NumEditTest, LimitTextCapsTheLength) {
  // Digits beyond the limit are dropped and do not push out earlier ones: "123456" stops at
  // "1234".
  num.LimitText(4);
  QTest::keyClicks(edit, "123456");
  EXPECT_EQ(edit->text(), "1234");
}

// A failed attempt leaves the object free, so 1022 can still be attached after an unknown id and a
// null parent were refused. Once attached, it takes no second edit.
TEST(NumEdit, AttachesOnlyToAnExistingEdit) {
  EditDialog dlg;
  ASSERT_TRUE(dlg.Create());
  CNumEdit num;
  EXPECT_FALSE(num.SubclassDlgItem(999, &dlg));
  EXPECT_FALSE(num.SubclassDlgItem(1022, nullptr));
  EXPECT_TRUE(num.SubclassDlgItem(1022, &dlg));
  EXPECT_FALSE(num.SubclassDlgItem(1023, &dlg)) << "one edit per object";
}

}  // namespace
