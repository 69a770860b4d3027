#pragma once
// The base of every report-style list of both programs. Each row carries a record
// of the subclass; the list owns the records (unless told otherwise) and frees each
// exactly once through FreeItemData: when its row is deleted, when all rows are
// deleted, and when the list's window is destroyed (after SaveColumns, when the
// subclass asked for it). The rows' texts are not stored: every cell asks
// GetColumnText when it is shown, cut to the list's text buffer. A click on a column
// header (columns 0..9) flips that column's direction flag, clears the others, and
// sorts the rows through the subclass's Compare; the selection stays with its
// records. The control never sorts by itself.
//
// A subclass whose object may be deleted while its window still exists calls
// DestroyWindow() in its own destructor, so that its FreeItemData and SaveColumns
// run (a base destructor cannot reach them).
#include <QIcon>

#include <memory>
#include <string>
#include <vector>

#include "platform/Wnd.h"
#include "shared/SortState.h"

class QTreeView;

// Styles of a list control.
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
inline constexpr DWORD LVS_SORTASCENDING = 0x0010;
inline constexpr DWORD LVS_SORTDESCENDING = 0x0020;
inline constexpr DWORD LVS_EDITLABELS = 0x0200;
inline constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
inline constexpr DWORD LVS_NOSORTHEADER = 0x8000;
// Column alignment.
inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVCFMT_RIGHT = 1;
inline constexpr int LVCFMT_CENTER = 2;

// What a row notification tells its handler.
struct LISTNOTIFY {
  enum Code { Click, RightClick, DoubleClick, EndLabelEdit };
  Code code = Click;
  int iItem = -1;    // the row at the point, -1 beside the rows
  int iSubItem = 0;  // the column at the point
  POINT ptAction;    // in the list's client co-ordinates
  // End of a label edit: the typed text (CP932), or none when it was cancelled.
  bool hasText = false;
  std::string text;
};

class CSortListCtrl : public CWnd {
  Q_OBJECT
 public:
  static constexpr int kDefaultTextBuffer = 260;  // characters, terminating zero included

  explicit CSortListCtrl(QWidget* parent = nullptr);
  ~CSortListCtrl() override;

  // Creates the list window as a child of `parent` with control id `id`. Automatic
  // sorting and a missing or unclickable header are never taken from `style`.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  DWORD GetStyle() const { return m_style; }
  int GetDlgCtrlID() const { return m_id; }

  // Columns.
  int InsertColumn(int column, const std::string& heading, int format = LVCFMT_LEFT, int width = -1);
  int GetColumnCount() const;
  int GetColumnWidth(int column) const;
  BOOL SetColumnWidth(int column, int width);
  // The width a cell needs to show the text (CP932) whole, margins included. Each
  // digit counts as the font's widest one, so "0000/00/00" stands for every date.
  int GetCellWidthFor(const std::string& text) const;

  // Rows. index -1 appends; image -1 gives the row no image.
  int InsertEntry(void* record, int index = -1, int image = -1);
  int GetItemCount() const;
  void* GetItemData(int row) const;
  int GetItemImage(int row) const;
  BOOL DeleteItem(int row);
  BOOL DeleteAllItems();
  // The cells of these rows ask for their texts again.
  void RedrawItems(int first, int last);
  void SetImageList(std::vector<QIcon> images);
  // The text a cell shows (CP932).
  std::string GetItemText(int row, int column) const;

  // Selection.
  int GetSelection() const;  // the first selected row plus one, 0 when none
  int GetSelectedCount() const;
  int GetNextSelected(int after) const;  // -1 when none follows
  BOOL SetItemSelected(int row, BOOL selected);
  int GetHotItem() const { return m_hotItem; }
  void SetHotItem(int row);
  int HitTest(POINT client) const;  // the row at a point of the client area, or -1
  BOOL EnsureVisible(int row);

  // Sorting.
  void ResetSortFlags(int keep);
  int GetSortColumn() const { return m_sort.Column(); }
  int GetSortFlag(int column) const { return m_sort.Flag(column); }

  void SetOwnsItemData(BOOL owns) { m_ownsItemData = owns; }
  BOOL GetOwnsItemData() const { return m_ownsItemData; }
  void SetSaveColumns(BOOL save) { m_saveColumns = save; }
  // The buffer a cell text is copied into, terminating zero included.
  void SetTextBufferSize(int chars) { m_textBuffer = chars < 1 ? 1 : chars; }
  int GetTextBufferSize() const { return m_textBuffer; }

  QTreeView* GetView() const { return m_view; }

  // The operations a list adds, in this order.
  virtual int Compare(void* record1, void* record2, int column, int flag) = 0;
  virtual std::string GetColumnText(void* record, int column) = 0;
  virtual void FreeItemData(void* record);
  virtual void SaveColumns();
  virtual void OnClick(const LISTNOTIFY& notify, LRESULT* result);
  virtual void OnRClick(const LISTNOTIFY& notify, LRESULT* result);
  virtual void OnDblClk(const LISTNOTIFY& notify, LRESULT* result);
  virtual void OnEndLabelEdit(const LISTNOTIFY& notify, LRESULT* result);
  virtual void Sort();
  virtual void SetSortState(const std::string& text);
  virtual std::string GetSortState() const;

 protected:
  // A click on the header of `column`.
  void OnColumnClick(int column);
  void OnDestroy() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Model;
  friend class Model;
  void ApplyStyle();
  void SortBy(int column, int flag);
  LISTNOTIFY NotifyAt(LISTNOTIFY::Code code, const QPoint& viewportPoint) const;
  void FreeAll();

  Model* m_model;
  QTreeView* m_view;
  DWORD m_style = LVS_REPORT;
  int m_id = 0;
  BOOL m_ownsItemData = TRUE;
  BOOL m_saveColumns = FALSE;
  CSortState m_sort;
  int m_hotItem = -1;
  int m_textBuffer = kDefaultTextBuffer;
  bool m_afterDoubleClick = false;
  std::vector<QIcon> m_images;
};
