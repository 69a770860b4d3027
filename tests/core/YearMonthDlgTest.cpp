// The year and month dialog, modeless and owned by the application's main window,
// as the calendar opens it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <optional>
#include <utility>

#include "core/AnimateWnd.h"
#include "core/ProfileNames.h"
#include "core/SpinButtonCtrl.h"
#include "core/YearMonthDlg.h"
#include "platform/Cp932.h"
#include "shared/UserMessages.h"

namespace {

// Receives the dialog's closing message and keeps the year and month it carries. The fixture
// creates one and makes it the main window before a test builds its dialog, which then takes it as
// owner without being handed one. The tests drive the dialog with simulated keys and clicks, then
// read the outcome through Reported(): the chosen pair after OK, (0, 0) after the other ways of
// closing.
class Owner : public CDialog {
 public:
  Owner() : CDialog(0) {
    OnMessage(UM_YEARDLG_CLOSED, [this](WPARAM w, LPARAM l) {
      closed.emplace(static_cast<int>(w), static_cast<int>(l));
      return LRESULT(0);
    });
  }
  // Empty until a message arrives, so silence can be told from the (0, 0) of a cancelled dialog. A
  // later message replaces an earlier one.
  std::optional<std::pair<int, int>> closed;
};

class YearMonthDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAnimationTimeScale(0);
    ASSERT_TRUE(owner.Create());
    AfxSetMainWnd(&owner);
  }
  // Runs before the fixture's members are destroyed, so the main window pointer is cleared while
  // owner still exists.
  void TearDown() override { AfxSetMainWnd(nullptr); }

  // A failed ASSERT here returns from Open alone; the calling test goes on.
  void Open(CYearMonthDlg& dlg, int year = 2001, int month = 5) {
    ASSERT_TRUE(dlg.Create());
    dlg.SetYearMonth(year, month);
  }
  static QLineEdit* Edit(CYearMonthDlg& dlg, int id) { return dlg.GetDlgItemAs<QLineEdit>(id); }
  static CSpinButtonCtrl* Spin(CYearMonthDlg& dlg, int id) { return dlg.GetDlgItemAs<CSpinButtonCtrl>(id); }
  // What the owner heard once the posted messages are in.
  std::optional<std::pair<int, int>> Reported() {
    // No event loop runs in these tests, so the queue is delivered by hand; without this the
    // result could still be empty.
    QCoreApplication::sendPostedEvents();
    return owner.closed;
  }

  Owner owner;
};

TEST_F(YearMonthDialog, OkReportsTheTypedYearAndTheSteppedMonth) {
  CYearMonthDlg dlg;
  Open(dlg);
  EXPECT_EQ(dlg.GetOwner(), &owner);
  EXPECT_EQ(dlg.GetWindowText(), CP932("西暦年月を指定してください。"));
  EXPECT_EQ(Edit(dlg, 1022)->text(), "2001");
  EXPECT_EQ(Edit(dlg, 1023)->text(), "5");

  QLineEdit* year = Edit(dlg, 1022);
  // With the old text selected, the first digit replaces 2001; otherwise the field would already
  // hold its four digits.
  year->selectAll();
  QTest::keyClicks(year, "19x99");               // the letter is refused; four digits at most
  QTest::keyClick(Edit(dlg, 1023), Qt::Key_Up);  // the month's up-down answers the arrow keys
  EXPECT_EQ(year->text(), "1999");
  EXPECT_EQ(Edit(dlg, 1023)->text(), "6");

  QTest::mouseClick(dlg.GetDlgItemAs<QPushButton>(IDOK), Qt::LeftButton);
  EXPECT_FALSE(dlg.IsAlive());
  // An empty optional compares unequal to any pair, so a report that never came fails here too.
  EXPECT_EQ(Reported(), std::make_pair(1999, 6));
}

TEST_F(YearMonthDialog, EnterInAnEditIsOk) {
  CYearMonthDlg dlg;
  Open(dlg, 1868, 9);
  dlg.show();
  QTest::keyClick(Edit(dlg, 1023), Qt::Key_Return);
  EXPECT_EQ(Reported(), std::make_pair(1868, 9));
}

TEST_F(YearMonthDialog, CancelEscapeAndTheCloseBoxReportNothingChosen) {
  const std::function<void(CYearMonthDlg&)> ways[] = {
      [](CYearMonthDlg& d) { QTest::mouseClick(d.GetDlgItemAs<QPushButton>(IDCANCEL), Qt::LeftButton); },
      [](CYearMonthDlg& d) { QTest::keyClick(d.GetDlgItem(1022), Qt::Key_Escape); },
      [](CYearMonthDlg& d) { d.close(); },
  };
  for (const auto& way : ways) {
    // Otherwise the (0, 0) of the previous way would pass for this one's.
    owner.closed.reset();
    CYearMonthDlg dlg;
    Open(dlg);
    dlg.show();
    way(dlg);
    EXPECT_FALSE(dlg.IsAlive());
    EXPECT_EQ(Reported(), std::make_pair(0, 0));
  }
}

TEST_F(YearMonthDialog, UpDownsStayWithinTheirRanges) {
  CYearMonthDlg dlg;
  // The year starts at its upper limit and the month at its lower, so one click on each tries both
  // ends.
  Open(dlg, 9999, 1);
  CSpinButtonCtrl* year = Spin(dlg, 1126);
  CSpinButtonCtrl* month = Spin(dlg, 1127);
  int lo = 0, hi = 0;
  year->GetRange32(&lo, &hi);
  EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(100, 9999));
  month->GetRange32(&lo, &hi);
  EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(1, 12));
  EXPECT_EQ(year->GetBuddy(), Edit(dlg, 1022));

  // The arrow buttons: up at the upper end and down at the lower end stay put.
  auto buttons = [](CSpinButtonCtrl* s) { return s->findChildren<QToolButton*>(); };
  // Index 0 is the up arrow and 1 the down arrow. These two clicks leave 9999 and 1; the opposite
  // pair below gives 9998 and 2.
  QTest::mouseClick(buttons(year)[0], Qt::LeftButton);
  QTest::mouseClick(buttons(month)[1], Qt::LeftButton);
  EXPECT_EQ(Edit(dlg, 1022)->text(), "9999");
  EXPECT_EQ(Edit(dlg, 1023)->text(), "1");
  QTest::mouseClick(buttons(year)[1], Qt::LeftButton);
  QTest::mouseClick(buttons(month)[0], Qt::LeftButton);
  EXPECT_EQ(Edit(dlg, 1022)->text(), "9998");
  EXPECT_EQ(Edit(dlg, 1023)->text(), "2");

  // A year typed outside the range is no position: the up-down keeps its last one.
  Edit(dlg, 1022)->setText("50");
  // 50 lies below the minimum of 100: the low word still holds 9998, and the bit above it marks
  // the edit's text as invalid.
  EXPECT_EQ(year->GetPos(), 9998u | 0x10000u);
  QTest::keyClick(Edit(dlg, 1022), Qt::Key_Return);
  // The report carries the up-down's 9998, not the 50 standing in the edit.
  EXPECT_EQ(Reported(), std::make_pair(9998, 2));
}

TEST_F(YearMonthDialog, OpensCentredFirstAndThenWhereItWasClosed) {
  // An empty rectangle counts as nothing saved, which clears whatever an earlier run or test
  // stored under 156.
  TheProfileNames().SaveWindowRect(SavedWindowRect{}, 156);  // a fresh account
  SavedWindowRect none;
  EXPECT_FALSE(TheProfileNames().LoadWindowRect(&none, 156));
  QPoint closedAt;
  QSize size;
  {
    CYearMonthDlg dlg;
    Open(dlg);
    const QRect area = dlg.screen()->availableGeometry();
    const QRect frame = dlg.frameGeometry();
    // One pixel of slack, because QRect::center() rounds to whole pixels.
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1);
    size = dlg.size();
    // Moved off centre, so that reopening at the default place could not pass for restoring the
    // saved one.
    dlg.SetPlacementPosition(frame.x() + 40, frame.y() - 30);
    closedAt = dlg.geometry().topLeft();
    QTest::mouseClick(dlg.GetDlgItemAs<QPushButton>(IDCANCEL), Qt::LeftButton);
  }
  SavedWindowRect saved;
  ASSERT_TRUE(TheProfileNames().LoadWindowRect(&saved, 156));
  EXPECT_EQ(QPoint(saved.x, saved.y), closedAt);

  CYearMonthDlg again;
  Open(again);
  EXPECT_EQ(again.geometry().topLeft(), closedAt);
  EXPECT_EQ(again.size(), size) << "the template's size stays";
}

}  // namespace
