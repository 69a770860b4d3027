#pragma once
// The viewer's list of saved mails: one COldMailRecord per row, owned by the list;
// columns received time, sender, recipient, subject and profile. A header click
// sorts by that column (flag set: ascending, clear: descending; the first sort,
// flag clear on column 0, lists the newest first). A click on a row posts
// UM_OLDMAIL_PREVIEW with a copy of the row's record, owned by the message, to
// the list's parent.
#include "shared/SortListCtrl.h"
#include "tray/OldMailRecord.h"

class COldMailListCtrl : public CSortListCtrl {
  Q_OBJECT
 public:
  enum { kReceived, kFrom, kTo, kSubject, kProfile, kColumns };

  COldMailListCtrl();
  ~COldMailListCtrl() override;

  void CreateColumns();
  // A copy of the record as the last row; nullptr sorts the list as it stands.
  BOOL AddRecord(const COldMailRecord* record);
  static const std::string& ColumnText(const COldMailRecord& record, int column);

  int Compare(void* record1, void* record2, int column, int flag) override;
  std::string GetColumnText(void* record, int column) override;
  void FreeItemData(void* record) override;
  void SaveColumns() override {}
  void OnClick(const LISTNOTIFY& notify, LRESULT* result) override;
  void OnRClick(const LISTNOTIFY&, LRESULT*) override {}
  void OnDblClk(const LISTNOTIFY&, LRESULT*) override {}
  void OnEndLabelEdit(const LISTNOTIFY&, LRESULT*) override {}
};
