// The memo pad, the memo list and the memo search as windows, owned by a main
// window, over the real database file of a temporary program folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "caldb/MemoText.h"
#include "caldb/memotools/MemoListDlg.h"
#include "caldb/memotools/MemoPadDlg.h"
#include "caldb/memotools/MemoToolBar.h"
#include "caldb/memotools/SearchDlg.h"
#include "caldb/memotools/SearchResultList.h"
#include "core/AnimateWnd.h"
#include "core/ProfileNames.h"
#include "platform/Cp932.h"
#include "platform/Resources.h"
#include "platform/db/DaoDatabase.h"
#include "tests/caldb/CalDbTestEnv.h"

namespace {

using caldbtest::CalDbTest;
using caldbtest::PumpFor;
using caldbtest::PumpUntil;

// The main window as the tool windows see it: it hears what they post.
class Owner : public CDialog {
 public:
  Owner() : CDialog(0) {
    // Each handler keeps its own copy of msg, so one lambda serves all four messages and the
    // record still tells them apart. Messages are recorded in the order they arrive.
    for (UINT msg : {UM_JUMP_TO_MONTH, UM_MEMOLIST_CLOSED, UM_SEARCHDLG_CLOSED, UM_MEMOPAD_CLOSED}) {
      OnMessage(msg, [this, msg](WPARAM w, LPARAM l) {
        heard.push_back({msg, static_cast<int>(w), static_cast<int>(l)});
        return LRESULT(0);
      });
    }
  }
  struct Heard {
    UINT msg;
    int w, l;
    // Lets a whole vector of heard messages be compared with EXPECT_EQ, which then checks number,
    // order and parameters at once.
    bool operator==(const Heard&) const = default;
  };
  std::vector<Heard> heard;
};

// Gives the tool windows what they need around them: the program's database object on a temporary
// file, and an Owner as main window that records their messages. Tests create the dialogs as
// locals, so these are gone before TearDown destroys the owner.
class MemoToolsTest : public CalDbTest {
 protected:
  // The order matters: the base class sets up the program folder before GetCalendarDB is called,
  // and the owner's window exists before it is made the main window.
  void SetUp() override {
    CalDbTest::SetUp();
    SetAnimationTimeScale(0);
    GetCalendarDB();  // the program's database object, in the test's program folder
    ASSERT_TRUE(owner.Create());
    AfxSetMainWnd(&owner);
  }
  // The reverse of SetUp: the main window is unset first, so that nothing finds a destroyed owner
  // through it, and the base class goes last.
  void TearDown() override {
    AfxSetMainWnd(nullptr);
    owner.DestroyWindow();
    CalDbTest::TearDown();
  }
  // Writes memos past the windows, encoded as the pad stores them. Memos of one date keep the
  // order given here as their page order.
  void Insert(const std::vector<std::tuple<int, int, int, std::string>>& memos) {
    CDaoDatabase raw;
    raw.Open(dbPath);
    for (const auto& [y, m, d, text] : memos)
      raw.Execute("INSERT INTO tblMemo (fYear, fMonth, fDay, fMemo) VALUES (?, ?, ?, ?)",
                  {y, m, d, memotext::Encode(text)});
  }
  // Each row becomes "date|text" from its two columns, in the order shown, so a sorted view is
  // compared as the user sees it.
  static std::vector<std::string> Rows(CSearchResultList& list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list.GetItemCount(); ++i) rows.push_back(list.GetItemText(i, 0) + "|" + list.GetItemText(i, 1));
    return rows;
  }
  static void DoubleClickRow(CSearchResultList& list, int row) {
    QTreeView* view = list.GetView();
    QWidget* viewport = view->viewport();
    // The centre of the row's first cell, in viewport coordinates; the events go to the viewport
    // because that is the widget which receives a view's mouse input.
    const QPointF at = view->visualRect(view->model()->index(row, 0)).center();
    // As the window system delivers it: a click, the second press as a double
    // click, then its release.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at.toPoint());
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &dbl);
    // On release no button is held any more, hence NoButton for the state while LeftButton names
    // the one that changed.
    QMouseEvent up(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(viewport, &up);
  }
  std::vector<Owner::Heard> Heard() {
    // A list posts to its dialog, which posts on to the owner.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    // Nothing is cleared between calls: a test that has already seen a jump finds it still at the
    // front, and looks at back() for the newest message.
    return owner.heard;
  }
  // The row a list shows in place of an empty result, joined in the same form as Rows gives it.
  const std::string kNoHit = CP932("該当なし") + "|" + CP932("指定のキーワードではヒットしませんでした。");
  Owner owner;
};

TEST_F(MemoToolsTest, TheMemoListShowsItsMonthLatestDayFirstAndJumps) {
  Insert({{2001, 5, 3, "third"}, {2001, 5, 20, "twentieth\r\nline"}, {2001, 6, 1, "june"}});
  CMemoListDlg dlg;
  // The month is set before Create, since creating the dialog already starts the request: nothing
  // else is called before the rows appear.
  dlg.SetMonth(2001, 5);
  ASSERT_TRUE(dlg.Create());
  EXPECT_EQ(dlg.GetWindowText(), CP932("メモ情報一覧"));
  auto* status = dlg.GetDlgItemAs<QLabel>(CMemoListDlg::IDC_STATUS);
  // Read before any message is pumped for the reply, so the dialog still says that it is
  // searching.
  EXPECT_EQ(cp932::FromQString(status->text()), CP932("情報検索中 !"));
  // Waiting for a first row also ends when there are no memos, because the no-hit row counts as
  // one.
  ASSERT_TRUE(PumpUntil([&] { return dlg.GetList()->GetItemCount() > 0; }));
  EXPECT_EQ(cp932::FromQString(status->text()), CP932("2001年05月 メモ一覧"));
  EXPECT_EQ(Rows(*dlg.GetList()), (std::vector<std::string>{"2001/05/20|twentiethline", "2001/05/03|third"}));

  DoubleClickRow(*dlg.GetList(), 1);
  // Row 1 is 2001/05/03, so the year travels in wParam and the month in lParam. Comparing the
  // whole vector also shows that the click before the double click causes no second jump.
  EXPECT_EQ(Heard(), (std::vector<Owner::Heard>{{UM_JUMP_TO_MONTH, 2001, 5}}));
  // Enter does nothing: the list stays, alive.
  QTest::keyClick(dlg.GetList()->GetView(), Qt::Key_Return);
  QTest::keyClick(&dlg, Qt::Key_Return);
  EXPECT_TRUE(dlg.IsAlive());
  QTest::keyClick(&dlg, Qt::Key_Escape);
  EXPECT_FALSE(dlg.IsAlive());
  EXPECT_EQ(Heard().back(), (Owner::Heard{UM_MEMOLIST_CLOSED, 0, 0}));
  // Closing stored the window's rectangle under the dialog's id; before that, a fresh program
  // folder has none for it.
  SavedWindowRect saved;
  EXPECT_TRUE(TheProfileNames().LoadWindowRect(&saved, CMemoListDlg::IDD));
}

TEST_F(MemoToolsTest, AMonthWithoutMemosShowsTheNoHitRowThatJumpsNowhere) {
  CMemoListDlg dlg;
  dlg.SetMonth(1999, 12);
  ASSERT_TRUE(dlg.Create());
  ASSERT_TRUE(PumpUntil([&] { return dlg.GetList()->GetItemCount() > 0; }));
  EXPECT_EQ(Rows(*dlg.GetList()), std::vector<std::string>{kNoHit});
  DoubleClickRow(*dlg.GetList(), 0);
  // The row is selected first, so the jump command has a selection and has to refuse because of
  // the row itself.
  dlg.GetList()->SetItemSelected(0, TRUE);
  SendCommand(&dlg, CMemoListDlg::IDC_JUMP);
  // Gives a wrongly posted message time to arrive; without it the check below could pass too
  // early.
  PumpFor(20);
  EXPECT_TRUE(Heard().empty());
}

TEST_F(MemoToolsTest, TheSearchChecksItsInputAndListsInEitherOrder) {
  Insert({{2001, 1, 5, "Memo old"}, {2001, 8, 9, "Memo new"}, {2001, 3, 3, "memo lower"}, {2002, 1, 1, "Memo later"}});
  std::vector<std::string> shown;
  // Stands in for the message box: the text is recorded and OK returned at once, so a refusal does
  // not leave the test waiting in a modal box.
  SetMessageBoxHook([&](const MessageBoxCall& call) {
    shown.push_back(call.text);
    return IDOK;
  });
  CSearchDlg dlg;
  ASSERT_TRUE(dlg.Create());
  auto* keyword = dlg.GetDlgItemAs<QLineEdit>(CSearchDlg::IDC_KEYWORD);
  auto* from = dlg.GetDlgItemAs<QLineEdit>(CSearchDlg::IDC_YEAR_FROM);
  auto* to = dlg.GetDlgItemAs<QLineEdit>(CSearchDlg::IDC_YEAR_TO);
  auto* search = dlg.GetDlgItemAs<QPushButton>(CSearchDlg::IDC_SEARCH);
  EXPECT_EQ(from->text(), to->text()) << "both preset with this year";
  EXPECT_EQ(from->text().size(), 4);
  // The year edits take digits only, four at most.
  from->clear();
  // The keys go in one by one: "x" is dropped, then 2, 0, 0 and 1 fill the four places and the
  // last "2" and "3" find no room.
  QTest::keyClicks(from, "2x00123");
  EXPECT_EQ(from->text(), "2001");
  to->setText("2001");

  // Each row breaks one rule while the rest is valid: no keyword, a year that is too small, a
  // range that runs backwards, a missing year. The three faults in the years share one message.
  struct {
    const char *keyword, *from, *to;
    UINT message;
  } const refused[] = {{"", "2001", "2001", 5500},
                       {"Memo", "99", "2001", 5501},
                       {"Memo", "2001", "2000", 5501},
                       {"Memo", "", "2001", 5501}};
  for (const auto& r : refused) {
    shown.clear();
    keyword->setText(r.keyword);
    from->setText(r.from);
    to->setText(r.to);
    QTest::mouseClick(search, Qt::LeftButton);
    // Exactly one box for each click; ASSERT also keeps shown[0] from being read when none came.
    ASSERT_EQ(shown.size(), 1u) << r.keyword << " " << r.from << " " << r.to;
    EXPECT_EQ(shown[0], LoadString(r.message));
    // A started search would have disabled the button, so an enabled one shows that nothing was
    // sent.
    EXPECT_TRUE(search->isEnabled());
  }

  keyword->setText("Memo");
  from->setText("2001");
  to->setText("2001");
  QTest::mouseClick(search, Qt::LeftButton);
  EXPECT_FALSE(search->isEnabled()) << "one search at a time";
  // The button is enabled again when the answer has been taken in, which makes it the sign that
  // the list can be read.
  ASSERT_TRUE(PumpUntil([&] { return search->isEnabled(); }));
  // "memo lower" fails on its case and "Memo later" on its year. Without the check mark the newest
  // comes first.
  EXPECT_EQ(Rows(*dlg.GetList()), (std::vector<std::string>{"2001/08/09|Memo new", "2001/01/05|Memo old"}));

  dlg.GetDlgItemAs<QCheckBox>(CSearchDlg::IDC_OLDEST_FIRST)->setChecked(true);
  QTest::mouseClick(search, Qt::LeftButton);
  ASSERT_TRUE(PumpUntil([&] { return search->isEnabled(); }));
  EXPECT_EQ(Rows(*dlg.GetList()), (std::vector<std::string>{"2001/01/05|Memo old", "2001/08/09|Memo new"}));

  // The header orders by the memo text without regard to case, then reverses.
  keyword->setText("*");
  to->setText("2002");
  QTest::mouseClick(search, Qt::LeftButton);
  ASSERT_TRUE(PumpUntil([&] { return search->isEnabled(); }));
  QHeaderView* header = dlg.GetList()->GetView()->header();
  // A click five pixels into section 1, the text column. The position is asked from the header, so
  // it holds for any column width.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, 5));
  std::vector<std::string> byText = Rows(*dlg.GetList());
  // Without case the order is later, lower, new, old; a comparison by bytes would put "memo lower"
  // last, as "m" sorts after "M".
  EXPECT_EQ(byText, (std::vector<std::string>{"2002/01/01|Memo later", "2001/03/03|memo lower", "2001/08/09|Memo new",
                                              "2001/01/05|Memo old"}));
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, 5));
  std::vector<std::string> reversed(byText.rbegin(), byText.rend());
  EXPECT_EQ(Rows(*dlg.GetList()), reversed);

  // A row jumps to its month; the dialog stays.
  dlg.GetList()->SetItemSelected(0, TRUE);
  QTest::mouseClick(dlg.GetDlgItemAs<QPushButton>(CSearchDlg::IDC_JUMP), Qt::LeftButton);
  // After the second header click row 0 is "Memo old" of 2001/01/05. The jump to January shows
  // that a row keeps its own date when sorting moves it.
  EXPECT_EQ(Heard(), (std::vector<Owner::Heard>{{UM_JUMP_TO_MONTH, 2001, 1}}));

  // Enter in the keyword edit does nothing; Esc closes.
  QTest::keyClick(keyword, Qt::Key_Return);
  EXPECT_TRUE(dlg.IsAlive());
  QTest::keyClick(&dlg, Qt::Key_Escape);
  EXPECT_FALSE(dlg.IsAlive());
  EXPECT_EQ(Heard().back(), (Owner::Heard{UM_SEARCHDLG_CLOSED, 0, 0}));
  SetMessageBoxHook(nullptr);
}

TEST_F(MemoToolsTest, ASearchWithoutHitsShowsTheNoHitRow) {
  CSearchDlg dlg;
  ASSERT_TRUE(dlg.Create());
  dlg.GetDlgItemAs<QLineEdit>(CSearchDlg::IDC_KEYWORD)->setText("nothing");
  auto* search = dlg.GetDlgItemAs<QPushButton>(CSearchDlg::IDC_SEARCH);
  QTest::mouseClick(search, Qt::LeftButton);
  ASSERT_TRUE(PumpUntil([&] { return search->isEnabled(); }));
  EXPECT_EQ(Rows(*dlg.GetList()), std::vector<std::string>{kNoHit});
  dlg.GetList()->SetItemSelected(0, TRUE);
  // -1 marks a selected row that stands for no month; both ways of jumping tried below must then
  // post nothing.
  EXPECT_EQ(dlg.GetList()->GetSelectedYearMonth(), -1);
  QTest::mouseClick(dlg.GetDlgItemAs<QPushButton>(CSearchDlg::IDC_JUMP), Qt::LeftButton);
  DoubleClickRow(*dlg.GetList(), 0);
  PumpFor(20);
  EXPECT_TRUE(Heard().empty());
}

// Adds what the pad's tests share: opening a pad on a date with its page loaded, and pressing a
// toolbar button by its command number. They read the result from the pad's logic, its widgets and
// the database file.
class MemoPadTest : public MemoToolsTest {
 protected:
  void Open(CMemoPadDlg& pad, int y, int m, int d) {
    ASSERT_TRUE(pad.Create());
    pad.SetDate(y, m, d);
    // The page arrives as a reply. Without this wait a test would press buttons while the request
    // is still outstanding, when the pad ignores several of them.
    ASSERT_TRUE(PumpUntil([&] { return !pad.Logic().IsBusy(); }));
  }
  static void Click(CMemoPadDlg& pad, int command) {
    // The pad has one bar for viewing and another for editing, and ButtonOf gives null for a
    // command not on the current one. A click in the wrong mode therefore fails here with its
    // number.
    QToolButton* b = pad.GetToolBar()->ButtonOf(command);
    ASSERT_NE(b, nullptr) << command;
    QTest::mouseClick(b, Qt::LeftButton);
  }
};

TEST_F(MemoPadTest, AMemoTypedAndSavedIsStoredAndShownAsTheLastPage) {
  CMemoPadDlg pad;
  Open(pad, 2001, 2, 3);
  EXPECT_EQ(pad.Logic().PageText(), "No memo ");
  // Button 1003 tells the two bars apart: present while viewing, gone once New has switched to
  // editing.
  EXPECT_TRUE(pad.GetToolBar()->ButtonOf(1003));
  EXPECT_FALSE(pad.GetEditor()->isVisibleTo(&pad));

  Click(pad, CMemoPadDlg::ID_NEW);
  ASSERT_TRUE(pad.GetEditor()->isVisibleTo(&pad));
  EXPECT_EQ(pad.GetToolBar()->ButtonOf(1003), nullptr) << "the edit bar";
  // A widget has the focus only in an active window. Where the platform does not activate the pad,
  // the check is passed over.
  EXPECT_TRUE(pad.GetEditor()->hasFocus() || !pad.isActiveWindow());
  QTest::keyClicks(pad.GetEditor(), "first");
  QTest::keyClick(pad.GetEditor(), Qt::Key_Return);               // a line break, not the pad's Enter
  pad.GetEditor()->insertPlainText(QString::fromUtf8("二行目"));  // typed through an input method
  EXPECT_TRUE(pad.IsAlive());
  Click(pad, CMemoPadDlg::ID_SAVE);
  // Between Save and the reply the lamp runs and the editor is already hidden; both are checked
  // before waiting.
  EXPECT_TRUE(pad.IsLampRunning());
  EXPECT_FALSE(pad.GetEditor()->isVisibleTo(&pad));
  ASSERT_TRUE(PumpUntil([&] { return !pad.Logic().IsBusy(); }));
  EXPECT_FALSE(pad.IsLampRunning());
  EXPECT_EQ(pad.Logic().PageText(), "page 1/1 ");
  // The line break has three forms on its way: the Return key's break in the editor, CR LF in the
  // logic, and a backslash with an "n" in the file.
  EXPECT_EQ(pad.Logic().MemoText(), "first\r\n" + CP932("二行目"));
  EXPECT_EQ(lumitest::RawQuery(dbPath, "SELECT fMemo FROM tblMemo"), "first\\n二行目");
}

// The database holds UTF-8: what CP932 lacks is stored as real UTF-8 and shown
// again exactly as typed, also by a pad opened afterwards.
TEST_F(MemoPadTest, AMemoWithCharactersCp932LacksIsStoredAndShownAsTyped) {
  const QString typed = QString::fromUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80\n\xE2\x82\xAC 予定");
  {
    // This pad is destroyed before the next is created, so what the second one shows must have
    // come from the database.
    CMemoPadDlg pad;
    Open(pad, 2027, 3, 9);
    Click(pad, CMemoPadDlg::ID_NEW);
    pad.GetEditor()->insertPlainText(typed);
    Click(pad, CMemoPadDlg::ID_SAVE);
    ASSERT_TRUE(PumpUntil([&] { return !pad.Logic().IsBusy(); }));
    EXPECT_EQ(pad.Logic().PageText(), "page 1/1 ");
    // The logic holds line breaks as CR LF while the Qt text has a bare LF, so the expected text
    // is converted before comparing.
    EXPECT_EQ(cp932::ToQString(pad.Logic().MemoText()), QString(typed).replace("\n", "\r\n"));
  }
  EXPECT_EQ(lumitest::RawQuery(dbPath, "SELECT fMemo FROM tblMemo"),
            "caf\xC3\xA9 \xF0\x9F\x98\x80\\n\xE2\x82\xAC 予定");
  CMemoPadDlg pad;
  Open(pad, 2027, 3, 9);
  EXPECT_EQ(pad.Logic().PageText(), "page 1/1 ");
  Click(pad, CMemoPadDlg::ID_MODIFY);
  // In the editor the line break is a single LF again, so the text equals typed without
  // conversion.
  EXPECT_EQ(pad.GetEditor()->toPlainText(), typed);
}

TEST_F(MemoPadTest, TheEditorTakesAtMost128Characters) {
  CMemoPadDlg pad;
  Open(pad, 2001, 2, 3);
  Click(pad, CMemoPadDlg::ID_NEW);
  QTest::keyClicks(pad.GetEditor(), QString(128, QLatin1Char('a')));
  // The 129th character is dropped; it neither replaces one nor shifts the text.
  QTest::keyClicks(pad.GetEditor(), "b");
  EXPECT_EQ(pad.GetEditor()->toPlainText(), QString(128, QLatin1Char('a')));
}

TEST_F(MemoPadTest, ALongMemoGetsTheScrollBarAndTheOutlineGrowsWithIt) {
  // The first memo has twelve lines, one of them 40 characters wide, and needs the bar; "short"
  // does not. Picking the date shows the first page, so the long one is up at the start.
  Insert({{2001, 2, 3, std::string(40, 'x') + "\r\n" + "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj\r\nk"},
          {2001, 2, 3, "short"}});
  CMemoPadDlg pad;
  Open(pad, 2001, 2, 3);
  ASSERT_TRUE(pad.GetVScroll()->isVisibleTo(&pad));
  // Kept for later: once the short memo is shown, the outline must no longer include this place.
  const QRect bar = pad.GetVScroll()->geometry();
  EXPECT_TRUE(pad.Outline().contains(bar.center()));
  EXPECT_FALSE(pad.Outline().contains(QPoint(5, 5))) << "the top-left corner is cut off";
  EXPECT_TRUE(pad.Outline().contains(QPoint(100, 100)));
  // Scrolling moves the text by 10 pixels a line.
  pad.GetVScroll()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // The offset is negative because the text moves up as the bar goes down.
  EXPECT_EQ(pad.ScrollOffset().y(), -10);
  Click(pad, CMemoPadDlg::ID_NEXT);
  ASSERT_TRUE(PumpUntil([&] { return !pad.Logic().IsBusy(); }));
  EXPECT_FALSE(pad.GetVScroll()->isVisibleTo(&pad));
  EXPECT_FALSE(pad.Outline().contains(bar.center()));
  // The new page starts at its top; the offset left by the long memo is not carried over.
  EXPECT_EQ(pad.ScrollOffset(), QPoint(0, 0));
}

TEST_F(MemoPadTest, ThePadClosesWithEscAndReopensWhereItWas) {
  {
    CMemoPadDlg pad;
    Open(pad, 2001, 2, 3);
    // Moved before closing, because the position is stored when the pad closes.
    pad.move(123, 145);
    QTest::keyClick(&pad, Qt::Key_Escape);
    EXPECT_FALSE(pad.IsAlive());
    EXPECT_EQ(Heard(), (std::vector<Owner::Heard>{{UM_MEMOPAD_CLOSED, 0, 0}}));
  }
  int x = 0, y = 0, cx = 0, cy = 0;
  ASSERT_TRUE(TheProfileNames().GetMemoPadRect(&x, &y, &cx, &cy));
  CMemoPadDlg again;
  Open(again, 2001, 2, 3);
  // Compared with the position read back from the profile, so what is tested is that the new pad
  // opens where the stored rectangle says.
  EXPECT_EQ(again.pos(), QPoint(x, y));
  EXPECT_EQ(again.GetToolBar()->ButtonOf(1)->toolTip(), QString::fromUtf8("メモパッドを終了します。"));
}

}  // namespace
