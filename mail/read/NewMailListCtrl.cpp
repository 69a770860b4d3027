/*
 * Shows new mails in five sortable columns and owns a heap copy of each record, kept as the row's
 * item data. Rows move when sorted, so the outside world refers to a mail by the id AddRecord
 * gives it. A click posts that id to the notify window, which looks it up again with FindRecord.
 */
#include "mail/read/NewMailListCtrl.h"

#include <algorithm>
#include <memory>

#include "core/ProfileNames.h"
#include "mail/read/SavedMailText.h"
#include "platform/Cp932.h"

CNewMailListCtrl::CNewMailListCtrl(QWidget* parent) : CSortListCtrl(parent) { SetSaveColumns(TRUE); }

// Called here so that virtual calls made by DestroyWindow still reach this class's overrides.
CNewMailListCtrl::~CNewMailListCtrl() { DestroyWindow(); }

void CNewMailListCtrl::CreateColumns() {
  int widths[5];
  TheProfileNames().GetNewMailColumns(widths);
  const char* headings[5] = {"受信時刻", "送信元", "宛先", "題名", "ﾌﾟﾛﾌｧｲﾙ"};
  for (int i = 0; i < 5; ++i) InsertColumn(i, cp932::FromUtf8(headings[i]), LVCFMT_LEFT, widths[i]);
  // A date is never cut, whatever the font.
  SetColumnWidth(0, std::max(widths[0], GetCellWidthFor("0000/00/00 00:00")));
}

bool CNewMailListCtrl::AddRecord(const CNewMailRecord* record) {
  if (!record) {
    Sort();
    return true;
  }
  auto copy = std::make_unique<CNewMailRecord>(*record);
  copy->id = m_nextId++;
  // The copy belongs to the unique_ptr until the list accepts it; a negative result frees it here,
  // otherwise FreeItemData does later.
  if (InsertEntry(copy.get()) < 0) return false;
  copy.release();
  return true;
}

const CNewMailRecord* CNewMailListCtrl::FindRecord(int id) const {
  for (int row = 0; row < GetItemCount(); ++row)
    if (RecordAt(row)->id == id) return RecordAt(row);
  return nullptr;
}

const CNewMailRecord* CNewMailListCtrl::RecordAt(int row) const {
  return static_cast<const CNewMailRecord*>(GetItemData(row));
}

int CNewMailListCtrl::Compare(void* record1, void* record2, int column, int flag) {
  // A flag of 0 swaps the records and so reverses the order: comparing 2 May with 1 May then gives
  // -1, newest first.
  const auto* a = static_cast<const CNewMailRecord*>(flag ? record1 : record2);
  const auto* b = static_cast<const CNewMailRecord*>(flag ? record2 : record1);
  switch (column) {
    case 0:
      return a->date < b->date ? -1 : (b->date < a->date ? 1 : 0);
    case 1:
      return cp932::CompareNoCase(a->from, b->from);
    case 2:
      return cp932::CompareNoCase(a->to, b->to);
    case 3:
      return cp932::CompareNoCase(a->subject, b->subject);
    case 4:
      return cp932::CompareNoCase(a->profile, b->profile);
    default:
      return 0;
  }
}

std::string CNewMailListCtrl::GetColumnText(void* record, int column) {
  const auto* r = static_cast<const CNewMailRecord*>(record);
  // The column numbers must match the headings in CreateColumns and the cases in Compare.
  switch (column) {
    case 0:
      return FormatMailDate(r->date);
    case 1:
      return r->from;
    case 2:
      return r->to;
    case 3:
      return r->subject;
    case 4:
      return r->profile;
    default:
      return {};
  }
}

// The cast is needed: deleting through void* would not run the record's destructor.
void CNewMailListCtrl::FreeItemData(void* record) { delete static_cast<CNewMailRecord*>(record); }

void CNewMailListCtrl::SaveColumns() {
  int widths[5];
  for (int i = 0; i < 5; ++i) widths[i] = GetColumnWidth(i);
  TheProfileNames().SetNewMailColumns(widths);
}

void CNewMailListCtrl::OnClick(const LISTNOTIFY& notify, LRESULT*) {
  // A negative item means that no row was hit.
  if (notify.iItem < 0) return;
  SetHotItem(notify.iItem);
  if (!m_notify || !m_notify->IsAlive()) return;
  m_notify->PostMessage(kPreviewMessage, static_cast<WPARAM>(RecordAt(notify.iItem)->id), 1);
}

// Empty overrides that do not call the base, so these events have no effect.
void CNewMailListCtrl::OnRClick(const LISTNOTIFY&, LRESULT*) {}

void CNewMailListCtrl::OnDblClk(const LISTNOTIFY&, LRESULT*) {}

void CNewMailListCtrl::OnEndLabelEdit(const LISTNOTIFY&, LRESULT*) {}
