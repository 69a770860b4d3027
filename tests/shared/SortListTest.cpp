// The sortable list on a real dialog: header clicks through the real header,
// records freed exactly once, texts asked of the subclass, the selection across a
// sort, and the sort-state text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTreeView>

#include <map>
#include <string>
#include <vector>

#include "platform/Cp932.h"
#include "platform/Dialog.h"
#include "shared/SortListCtrl.h"

namespace {

// Made with new and handed to a list, which deletes it through FreeItemData unless
// SetOwnsItemData(FALSE) leaves that to the test.
struct Record {
  int number;
  std::string name;
};

// A list of (number, name) rows: flag 1 sorts ascending.
class TestList : public CSortListCtrl {
 public:
  // The window has to go while the TestList part still exists: after this destructor, virtual
  // calls no longer reach FreeItemData and SaveColumns here.
  ~TestList() override { DestroyWindow(); }

  int Compare(void* a, void* b, int column, int flag) override {
    // Flag 0 swaps the two records instead of negating the result. For numbers 3 and 1, flag 1
    // gives 3 - 1 = 2, so a goes after b, and flag 0 gives 1 - 3 = -2. Columns other than 1
    // compare numbers, whose difference has to fit an int.
    const auto* r1 = static_cast<Record*>(flag ? a : b);
    const auto* r2 = static_cast<Record*>(flag ? b : a);
    compares.push_back({column, flag});
    if (column == 1) return r1->name.compare(r2->name);
    return r1->number - r2->number;
  }
  // Built from the record at each call, so a later change to the record shows in the next text
  // asked for. Columns past 1 are empty, which lets a test add columns without more data.
  std::string GetColumnText(void* record, int column) override {
    const auto* r = static_cast<Record*>(record);
    if (column == 0) return std::to_string(r->number);
    if (column == 1) return r->name;
    return {};
  }
  // Notes whether a row still pointed at the record when it was freed, which tells the order used
  // by DeleteItem from that of DeleteAllItems. The name has to be read before the delete.
  void FreeItemData(void* record) override {
    auto* r = static_cast<Record*>(record);
    log.push_back("free " + r->name + (RowOf(r) < 0 ? "" : " (row still there)"));
    delete r;
  }
  // Shares the log with the frees so that their order can be checked. With the fixture's first
  // column the entry is "save 60".
  void SaveColumns() override { log.push_back("save " + std::to_string(GetColumnWidth(0))); }
  void OnClick(const LISTNOTIFY& n, LRESULT*) override { clicks.push_back({n.code, n.iItem}); }
  void OnRClick(const LISTNOTIFY& n, LRESULT*) override { clicks.push_back({n.code, n.iItem}); }
  void OnDblClk(const LISTNOTIFY& n, LRESULT*) override { clicks.push_back({n.code, n.iItem}); }
  void OnEndLabelEdit(const LISTNOTIFY& n, LRESULT*) override {
    edits.push_back(std::to_string(n.iItem) + (n.hasText ? " " + n.text : " cancelled"));
  }

  // Compares addresses and never reads the record; -1 means that no row holds it.
  int RowOf(const Record* r) const {
    for (int i = 0; i < GetItemCount(); ++i)
      if (GetItemData(i) == r) return i;
    return -1;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < GetItemCount(); ++i) names.push_back(static_cast<Record*>(GetItemData(i))->name);
    return names;
  }

  using CSortListCtrl::OnColumnClick;
  // One (column, flag) pair for each Compare call. Tests clear it before a click so that only the
  // sort of that click is left in it.
  std::vector<std::pair<int, int>> compares;
  std::vector<std::pair<LISTNOTIFY::Code, int>> clicks;
  std::vector<std::string> log;
  std::vector<std::string> edits;
};

class Host : public CDialog {
 public:
  Host() : CDialog(0) {}
};

// The rows start as 3 c, 1 b, 2 a, ascending in neither column, so a first click on either header
// has to move rows. A failed ASSERT in SetUp makes googletest skip the test body.
class SortList : public ::testing::Test {
 protected:
  void SetUp() override {
    host.resize(400, 300);
    ASSERT_TRUE(host.Create());
    host.show();
    ASSERT_TRUE(list.Create(LVS_REPORT | LVS_SINGLESEL, RECT{0, 0, 400, 300}, &host, 1114));
    list.InsertColumn(0, "No.", LVCFMT_RIGHT, 60);
    list.InsertColumn(1, CP932("名前"), LVCFMT_LEFT, 200);
    for (auto [n, name] : std::vector<std::pair<int, const char*>>{{3, "c"}, {1, "b"}, {2, "a"}})
      list.InsertEntry(new Record{n, name});
  }
  // A click on a column header, as the user makes it.
  void ClickHeader(int column) {
    QHeaderView* header = list.GetView()->header();
    // The section position is its left edge in viewport coordinates; 5 pixels further and half way
    // down lies inside the section, clear of its border.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
  }
  // Centre of the row's first cell in viewport coordinates, as clicks sent to the viewport need.
  // The row has to exist.
  QPoint RowPoint(int row) {
    QTreeView* v = list.GetView();
    return v->visualRect(v->model()->index(row, 0)).center();
  }

  // Declared before the list, so the list is destroyed first and its DestroyWindow runs while the
  // parent dialog object still exists.
  Host host;
  TestList list;
};

// A click turns its column's flag over and clears the other flags. Column 1 goes 0, 1, 0, 1; the
// click on column 0 clears it, so the last click gives 1 again and not 0. The state text is the
// sort column, a hyphen and ten flags, the first for column 0.
TEST_F(SortList, HeaderClicksFlipTheirColumnAndResetTheOthers) {
  struct Step {
    int column;
    int flag;           // the flag the click gives its column
    const char* state;  // GetSortState afterwards
    std::vector<std::string> names;
  };
  const Step steps[] = {
      {1, 1, "1-0100000000", {"a", "b", "c"}}, {1, 0, "1-0000000000", {"c", "b", "a"}},
      {1, 1, "1-0100000000", {"a", "b", "c"}}, {0, 1, "0-1000000000", {"b", "a", "c"}},  // the other column starts at 1
      {1, 1, "1-0100000000", {"a", "b", "c"}},  // and column 1 was reset meanwhile
  };
  EXPECT_EQ(list.GetSortState(), "0-0000000000");
  for (const Step& s : steps) {
    list.compares.clear();
    ClickHeader(s.column);
    EXPECT_EQ(list.GetSortColumn(), s.column);
    EXPECT_EQ(list.GetSortFlag(s.column), s.flag);
    EXPECT_EQ(list.GetSortState(), s.state);
    EXPECT_EQ(list.Names(), s.names);
    // Without this check the loop below would pass on a click that sorted nothing.
    ASSERT_FALSE(list.compares.empty());
    // The new flag has to be stored before the sort starts, or the comparisons would still carry
    // the old one.
    for (auto [column, flag] : list.compares) EXPECT_EQ(std::make_pair(column, flag), std::make_pair(s.column, s.flag));
  }
  // Sort() sorts again by the stored column and flag without changing them.
  list.InsertEntry(new Record{0, "0"}, 0);
  list.Sort();
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"0", "a", "b", "c"}));
  // Had Sort() turned the flag over as a click does, the state would read "1-0000000000".
  EXPECT_EQ(list.GetSortState(), "1-0100000000");
}

// The state holds ten flags, for columns 0 to 9, so a click on column 10 or 11 has no flag to turn
// over and must neither sort nor change the sort column. Those two begin at 420 and 440 pixels,
// past the 400-pixel list, and the handler is called directly.
TEST_F(SortList, ClicksOnColumnsBeyondNineDoNothing) {
  for (int c = 2; c < 12; ++c) list.InsertColumn(c, "x" + std::to_string(c), LVCFMT_LEFT, 20);
  list.OnColumnClick(3);
  EXPECT_EQ(list.GetSortState(), "3-0001000000");
  list.compares.clear();
  list.OnColumnClick(10);
  list.OnColumnClick(11);
  EXPECT_EQ(list.GetSortState(), "3-0001000000");
  EXPECT_TRUE(list.compares.empty());
}

// GetSelection counts from 1 and gives 0 for no selection, so row 1 reads as 2. Record b stays in
// the middle through both sorts by name; the sort by number moves it to row 0, and the selection
// has to follow it to 1.
TEST_F(SortList, SelectionStaysWithItsRecordAcrossASort) {
  // The address identifies the record, whatever row it is in later.
  auto* b = static_cast<Record*>(list.GetItemData(1));
  EXPECT_EQ(list.GetSelection(), 0);
  QTest::mouseClick(list.GetView()->viewport(), Qt::LeftButton, {}, RowPoint(1));
  EXPECT_EQ(list.GetSelection(), 2);
  ClickHeader(1);  // a, b, c
  EXPECT_EQ(list.GetSelection(), list.RowOf(b) + 1);
  EXPECT_EQ(list.GetSelection(), 2);
  ClickHeader(1);  // c, b, a
  ClickHeader(0);  // 1 b, 2 a, 3 c
  EXPECT_EQ(list.GetSelection(), 1);
  // Minus 1 turns the selection back into a row index.
  EXPECT_EQ(list.GetItemData(list.GetSelection() - 1), b);
  EXPECT_EQ(list.GetSelectedCount(), 1);
}

// DeleteItem takes the row out before it frees the record, while DeleteAllItems frees the records
// with the rows still listed. FreeItemData overrides that look at the list see this difference.
TEST_F(SortList, DeletingRowsFreesEachRecordOnceAfterItsRowIsGone) {
  EXPECT_TRUE(list.DeleteItem(1));
  EXPECT_EQ(list.log, (std::vector<std::string>{"free b"}));
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"c", "a"}));
  // A row that does not exist is refused and frees nothing; the full log checked below would show
  // it.
  EXPECT_FALSE(list.DeleteItem(5));
  EXPECT_FALSE(list.DeleteItem(-1));
  EXPECT_TRUE(list.DeleteAllItems());
  EXPECT_EQ(list.log, (std::vector<std::string>{"free b", "free c (row still there)", "free a (row still there)"}));
  EXPECT_EQ(list.GetItemCount(), 0);
  list.DeleteAllItems();
  EXPECT_EQ(list.log.size(), 3u) << "nothing is freed twice";
}

// The widths are saved while the columns still exist, then the records go in row order. Without
// SetSaveColumns(TRUE) no "save" entry appears.
TEST_F(SortList, DestroyingTheWindowSavesColumnsFirstThenFreesEveryRecordOnce) {
  list.SetSaveColumns(TRUE);
  host.DestroyWindow();  // the list goes with its dialog
  EXPECT_EQ(list.log, (std::vector<std::string>{"save 60", "free c (row still there)", "free b (row still there)",
                                                "free a (row still there)"}));
  // The window is already gone; a repeated delete must not find the freed records again.
  list.DeleteAllItems();
  EXPECT_EQ(list.log.size(), 4u);
}

// The setting is made after the rows are in and still covers them. Neither single deletes, the
// full delete nor the end of the window may call FreeItemData.
TEST_F(SortList, AListThatOwnsNoRecordsNeverTouchesThem) {
  list.SetOwnsItemData(FALSE);
  std::vector<Record*> records;
  // The addresses are collected first because nothing else holds them once the rows are deleted.
  for (int i = 0; i < list.GetItemCount(); ++i) records.push_back(static_cast<Record*>(list.GetItemData(i)));
  list.DeleteItem(0);
  list.DeleteAllItems();
  host.DestroyWindow();
  EXPECT_TRUE(list.log.empty());
  for (Record* r : records) delete r;
}

TEST_F(SortList, CellTextsComeFromTheSubclassCutToTheBuffer) {
  EXPECT_EQ(list.GetItemText(0, 0), "3");
  EXPECT_EQ(list.GetItemText(0, 1), "c");
  QAbstractItemModel* model = list.GetView()->model();
  EXPECT_EQ(model->data(model->index(2, 1)).toString(), "a");
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("名前"));
  // The role's value also carries vertical alignment, so the mask keeps the horizontal part for
  // the comparison.
  EXPECT_EQ(model->data(model->index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
            static_cast<int>(Qt::AlignRight));

  // Texts change without being stored: the row shows the record as it is now.
  static_cast<Record*>(list.GetItemData(0))->name = "changed";
  list.RedrawItems(0, 0);
  EXPECT_EQ(model->data(model->index(0, 1)).toString(), "changed");

  // At most buffer - 1 bytes are shown. With 260, 258 letters and a two-byte character would need
  // 260 bytes and stop at 258, while 257 letters and the character make 259 and fit.
  struct Case {
    std::string text;
    int buffer;
    std::size_t shown;  // bytes
  };
  const std::string kanji = CP932("漢");  // two bytes
  const Case cases[] = {
      {std::string(400, 'x'), 260, 259},          // cut, room kept for the terminating zero
      {std::string(259, 'x'), 260, 259},          // fits exactly
      {std::string(258, 'x') + kanji, 260, 258},  // a two-byte character at the cut is left out whole
      {std::string(257, 'x') + kanji, 260, 259}, {"abc", 1, 0},
  };
  for (const Case& c : cases) {
    static_cast<Record*>(list.GetItemData(0))->name = c.text;
    list.SetTextBufferSize(c.buffer);
    const std::string shown = list.GetItemText(0, 1);
    EXPECT_EQ(shown.size(), c.shown) << c.text.size() << " in " << c.buffer;
    EXPECT_EQ(shown, c.text.substr(0, c.shown));
  }
}

// The position is where the new row goes and the result is the row it got: -1 and positions past
// the end append, so with four rows -1 gives 4, and then 99 gives 5.
TEST_F(SortList, InsertEntryPlacesRowsAndImages) {
  EXPECT_EQ(list.InsertEntry(new Record{9, "first"}, 0), 0);
  EXPECT_EQ(list.InsertEntry(new Record{8, "end"}, -1), 4);
  EXPECT_EQ(list.InsertEntry(new Record{7, "beyond"}, 99), 5);
  EXPECT_EQ(list.InsertEntry(new Record{6, "mid"}, 2, 3), 2);
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"first", "c", "mid", "b", "a", "end", "beyond"}));
  EXPECT_EQ(list.GetItemImage(2), 3);
  // Rows inserted without an image report -1.
  EXPECT_EQ(list.GetItemImage(0), -1);
  auto* refused = new Record{5, "refused"};
  // A refused record stays with the caller, which therefore has to delete it.
  EXPECT_EQ(list.InsertEntry(refused, -2), -1);
  delete refused;
  EXPECT_EQ(list.GetItemCount(), 7);
}

TEST_F(SortList, RowClicksReachTheSubclass) {
  QWidget* viewport = list.GetView()->viewport();
  QTest::mouseClick(viewport, Qt::LeftButton, {}, RowPoint(2));
  QTest::mouseClick(viewport, Qt::RightButton, {}, RowPoint(0));
  // Below the last row a click still reaches the subclass, with item -1.
  QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(10, viewport->height() - 5));  // beside the rows
  // A double click as the window system delivers it: a click, then the second
  // press as a double click, then its release.
  QTest::mouseClick(viewport, Qt::LeftButton, {}, RowPoint(1));
  const QPointF at = RowPoint(1);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
  QApplication::sendEvent(viewport, &dbl);
  QMouseEvent up(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
  QApplication::sendEvent(viewport, &up);
  using C = LISTNOTIFY::Code;
  // The release that ends the double click adds no second Click entry.
  EXPECT_EQ(list.clicks, (std::vector<std::pair<C, int>>{
                             {C::Click, 2}, {C::RightClick, 0}, {C::Click, -1}, {C::Click, 1}, {C::DoubleClick, 1}}));
  // HitTest takes coordinates of the list itself, whose header and frame shift them from those of
  // the viewport.
  const QPoint client = viewport->mapTo(&list, RowPoint(1));
  EXPECT_EQ(list.HitTest(POINT{client.x(), client.y()}), 1);
  EXPECT_EQ(list.HitTest(POINT{5, list.height() - 3}), -1);
}

TEST_F(SortList, LabelEditsGoToTheSubclassAndChangeNoRow) {
  TestList editable;
  // The fixture's list has no LVS_EDITLABELS, so this test makes its own.
  ASSERT_TRUE(editable.Create(LVS_REPORT | LVS_EDITLABELS, RECT{0, 0, 200, 100}, &host, 1113));
  editable.InsertColumn(0, "No.");
  editable.InsertEntry(new Record{4, "d"});
  QTreeView* view = editable.GetView();
  const QModelIndex cell = view->model()->index(0, 0);
  view->setCurrentIndex(cell);
  view->edit(cell);
  auto* editor = view->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("typed");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();                                    // the delegate commits queued
  // processEvents leaves deferred deletes waiting when no event loop is running. They are sent by
  // hand, or the findChild further down could return the first editor again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // and drops its editor
  EXPECT_EQ(editable.edits, (std::vector<std::string>{"0 typed"}));
  // The typed text went only to OnEndLabelEdit; the cell still shows the record's number.
  EXPECT_EQ(editable.GetItemText(0, 0), "4");
  view->edit(cell);
  QTest::keyClick(view->findChild<QLineEdit*>(), Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_EQ(editable.edits.back(), "0 cancelled");
  // Without the style no cell is edited.
  EXPECT_FALSE(list.GetView()->model()->flags(list.GetView()->model()->index(0, 0)) & Qt::ItemIsEditable);
}

// Create drops the two automatic sort styles and the two that hide the header or stop its clicks,
// and keeps the others asked for, since sorting here depends on a header that can be clicked.
TEST(SortListCreate, AutomaticSortingAndMissingHeadersAreNeverTaken) {
  struct Case {
    DWORD asked;
    DWORD got;
  };
  const Case cases[] = {
      {LVS_REPORT | LVS_SORTASCENDING, LVS_REPORT},
      {LVS_REPORT | LVS_SORTDESCENDING | LVS_SINGLESEL, LVS_REPORT | LVS_SINGLESEL},
      {LVS_REPORT | LVS_NOCOLUMNHEADER, LVS_REPORT},
      {LVS_REPORT | LVS_NOSORTHEADER | LVS_EDITLABELS, LVS_REPORT | LVS_EDITLABELS},
      {LVS_REPORT | LVS_SORTASCENDING | LVS_SORTDESCENDING | LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER, LVS_REPORT},
  };
  Host host;
  ASSERT_TRUE(host.Create());
  for (const Case& c : cases) {
    // Destroyed at the end of each round, so the control id 1006 is free again for the next list.
    TestList list;
    ASSERT_TRUE(list.Create(c.asked, RECT{0, 0, 200, 100}, &host, 1006));
    EXPECT_EQ(list.GetStyle(), c.got);
    EXPECT_FALSE(list.GetView()->header()->isHidden());
    EXPECT_TRUE(list.GetView()->header()->sectionsClickable());
    // Qt's own sorting has to stay off, or a header click would sort by the view's rules as well
    // as by Compare.
    EXPECT_FALSE(list.GetView()->isSortingEnabled());
    EXPECT_EQ(host.GetDlgItem(1006), &list);
  }
}

TEST(SortListState, SetSortStateReadsColumnAndFlags) {
  struct Case {
    const char* text;
    const char* state;  // GetSortState afterwards, from "4-0000100000"
  };
  const Case cases[] = {
      {"2-0010000000", "2-0010000000"},
      {"7-1111111111", "7-1111111111"},
      {"2-0210x00001", "2-0010000001"},  // only "1" sets a flag
      {"3-01", "3-0100000000"},          // missing characters count as "0"
      {"9", "9-0000000000"},
      {"", "0-0000000000"},
      {"10-0000000000", "4-0000100000"},  // no column 10: unchanged
      {"-1-1111111111", "4-0000100000"},
      {"x-1111111111", "0-1111111111"},  // no leading number reads as column 0
  };
  Host host;
  ASSERT_TRUE(host.Create());
  for (const Case& c : cases) {
    TestList list;
    ASSERT_TRUE(list.Create(LVS_REPORT, RECT{0, 0, 200, 100}, &host, 1));
    // A start state that differs from zero tells a refused text, which leaves it alone, from one
    // that resets the flags.
    list.SetSortState("4-0000100000");
    list.InsertEntry(new Record{2, "b"});
    list.InsertEntry(new Record{1, "a"});
    list.SetSortState(c.text);
    EXPECT_EQ(list.GetSortState(), c.state) << '"' << c.text << '"';
    EXPECT_EQ(list.Names(), (std::vector<std::string>{"b", "a"})) << "it does not sort";
  }
}

// The argument is the column whose flag survives. -1 matches no column and clears all ten flags,
// but the sort column itself stays 5 in both cases.
TEST(SortListState, ResetSortFlagsKeepsOneColumnOrNone) {
  Host host;
  ASSERT_TRUE(host.Create());
  TestList list;
  ASSERT_TRUE(list.Create(LVS_REPORT, RECT{0, 0, 200, 100}, &host, 1));
  list.SetSortState("5-1111111111");
  list.ResetSortFlags(5);
  EXPECT_EQ(list.GetSortState(), "5-0000010000");
  list.SetSortState("5-1111111111");
  list.ResetSortFlags(-1);
  EXPECT_EQ(list.GetSortState(), "5-0000000000");
}

}  // namespace
