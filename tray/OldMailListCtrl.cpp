/*
 * Keeps a heap copy of each added record as its row's item data and serves the base class's
 * requests to compare, show and free it. Cell text and sorting both go through ColumnText, so a
 * column sorts by what it shows.
 */
#include "tray/OldMailListCtrl.h"

#include "platform/Cp932.h"
#include "shared/UserMessages.h"

COldMailListCtrl::COldMailListCtrl() { SetSaveColumns(TRUE); }

COldMailListCtrl::~COldMailListCtrl() {
  // Here, while FreeItemData is still this class's.
  if (IsAlive()) DestroyWindow();
}

void COldMailListCtrl::CreateColumns() {
  struct Column {
    const char* title;
    int width;
  };
  // In the order of the column enum, since the index becomes the column number that ColumnText
  // receives.
  static const Column columns[kColumns] = {
      {"受信時刻", 110}, {"送信元", 90}, {"宛先", 90}, {"題名", 200}, {"ﾌﾟﾛﾌｧｲﾙ", 80}};
  for (int i = 0; i < kColumns; ++i) InsertColumn(i, cp932::FromUtf8(columns[i].title), LVCFMT_LEFT, columns[i].width);
}

BOOL COldMailListCtrl::AddRecord(const COldMailRecord* record) {
  if (!record) {
    Sort();
    return TRUE;
  }
  auto* copy = new COldMailRecord(*record);
  // A negative result means no row took the copy, so it is freed here; otherwise FreeItemData does
  // that.
  if (InsertEntry(copy, -1, -1) < 0) {
    delete copy;
    return FALSE;
  }
  return TRUE;
}

const std::string& COldMailListCtrl::ColumnText(const COldMailRecord& r, int column) {
  // Static, because a reference to it is returned.
  static const std::string none;
  switch (column) {
    case kReceived:
      return r.received;
    case kFrom:
      return r.from;
    case kTo:
      return r.to;
    case kSubject:
      return r.subject;
    case kProfile:
      return r.profile;
    default:
      return none;
  }
}

// Swapping the operands reverses the order: for "a" and "b", a set flag compares a with b
// (negative), a clear one b with a (positive).
int COldMailListCtrl::Compare(void* record1, void* record2, int column, int flag) {
  const auto* a = static_cast<const COldMailRecord*>(flag ? record1 : record2);
  const auto* b = static_cast<const COldMailRecord*>(flag ? record2 : record1);
  return cp932::CompareNoCase(ColumnText(*a, column), ColumnText(*b, column));
}

std::string COldMailListCtrl::GetColumnText(void* record, int column) {
  return ColumnText(*static_cast<const COldMailRecord*>(record), column);
}

void COldMailListCtrl::FreeItemData(void* record) { delete static_cast<COldMailRecord*>(record); }

void COldMailListCtrl::OnClick(const LISTNOTIFY& notify, LRESULT*) {
  // A click beside the rows has no record to send.
  if (notify.iItem < 0) return;
  SetHotItem(notify.iItem);
  if (QWidget* p = parentWidget())
    if (auto* parent = dynamic_cast<CWnd*>(p))
      PostOwnedMessage(parent->GetSafeHwnd(), UM_OLDMAIL_PREVIEW,
                       std::make_unique<COldMailRecord>(*static_cast<const COldMailRecord*>(GetItemData(notify.iItem))),
                       0);
}
