#pragma once
// The list of the new-mail list dialog: date, sender, recipient, subject and
// profile of each new mail. Dates sort by time, texts without regard to case; an
// ascending sort has direction flag 1, so a fresh list sorted by its date shows the
// newest mail first. A click on a row names its record to the dialog by the
// record's id, never by a pointer into the list.
#include <string>

#include "mail/read/NewMailRecord.h"
#include "shared/SortListCtrl.h"

class CNewMailListCtrl : public CSortListCtrl {
 public:
  // The message the list posts to its dialog on a click: wParam the row's record
  // id, lParam 1.
  static constexpr UINT kPreviewMessage = WM_USER + 3401;

  explicit CNewMailListCtrl(QWidget* parent = nullptr);
  ~CNewMailListCtrl() override;

  void CreateColumns();
  // With a record: inserts a copy at the end, with an id of its own. Without:
  // sorts by the current column and direction.
  bool AddRecord(const CNewMailRecord* record);
  const CNewMailRecord* RecordAt(int row) const;
  // The record of that id, or nullptr.
  const CNewMailRecord* FindRecord(int id) const;
  // Where the click notifications go (the dialog).
  void SetNotifyWindow(CWnd* wnd) { m_notify = wnd; }

  int Compare(void* record1, void* record2, int column, int flag) override;
  std::string GetColumnText(void* record, int column) override;
  void FreeItemData(void* record) override;
  void SaveColumns() override;
  void OnClick(const LISTNOTIFY& notify, LRESULT* result) override;
  void OnRClick(const LISTNOTIFY& notify, LRESULT* result) override;
  void OnDblClk(const LISTNOTIFY& notify, LRESULT* result) override;
  void OnEndLabelEdit(const LISTNOTIFY& notify, LRESULT* result) override;

 private:
  CWnd* m_notify = nullptr;
  int m_nextId = 1;
};
