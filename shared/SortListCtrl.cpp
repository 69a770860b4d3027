/*
 * Shows the records of a subclass as rows of a tree view. The inner Model holds only record
 * pointers and image indexes and asks the subclass for cell texts through GetItemText. Sorting
 * reorders the model's rows with the subclass's Compare, by the column and flag kept in m_sort.
 * Mouse events on the view's viewport and finished label edits are turned into LISTNOTIFY calls to
 * virtual handlers. Row numbers change with each insertion, deletion or sort, so m_hotItem is
 * adjusted in step.
 */
#include "shared/SortListCtrl.h"

#include <QAbstractItemDelegate>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

#include "platform/Cp932.h"

// The rows: each a record of the subclass and an image index; the texts come from
// the subclass whenever a cell is shown.
class CSortListCtrl::Model : public QAbstractTableModel {
 public:
  struct Row {
    // Belongs to the list only when the owner's m_ownsItemData is set; the model itself never
    // frees it.
    void* record;
    int image;
  };
  struct Column {
    QString heading;
    int format;
  };

  explicit Model(CSortListCtrl* owner) : QAbstractTableModel(owner), m_owner(owner) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    // A valid parent is a row, and rows have no children: the tree view is used as a flat table.
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(columns.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        return cp932::ToQString(m_owner->GetItemText(index.row(), index.column()));
      case Qt::DecorationRole: {
        const int image = rows[index.row()].image;
        // Only the first column carries an image; -1 or an index beyond the image list shows none.
        if (index.column() == 0 && image >= 0 && image < static_cast<int>(m_owner->m_images.size()))
          return m_owner->m_images[image];
        return {};
      }
      case Qt::TextAlignmentRole:
        return static_cast<int>(AlignmentOf(index.column()) | Qt::AlignVCenter);
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return columns[section].heading;
    if (role == Qt::TextAlignmentRole) return static_cast<int>(AlignmentOf(section) | Qt::AlignVCenter);
    return {};
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Only the first column's text is a label that can be edited.
    if (index.column() == 0 && (m_owner->m_style & LVS_EDITLABELS)) f |= Qt::ItemIsEditable;
    return f;
  }

  // A finished label edit goes to the subclass; the row's text stays the callback's.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || !index.isValid()) return false;
    LISTNOTIFY n;
    n.code = LISTNOTIFY::EndLabelEdit;
    n.iItem = index.row();
    n.hasText = true;
    n.text = cp932::FromQString(value.toString());
    LRESULT result = 0;
    m_owner->OnEndLabelEdit(n, &result);
    emit dataChanged(index, index);
    // The handler accepts the edit by setting result; left at 0, the edit is reported as refused.
    return result != 0;
  }

  void InsertRow(int at, Row row) {
    // The vector may change only between the begin and end calls, which let the view and its
    // selection shift their row numbers.
    beginInsertRows(QModelIndex(), at, at);
    rows.insert(rows.begin() + at, row);
    endInsertRows();
  }
  void RemoveRow(int at) {
    beginRemoveRows(QModelIndex(), at, at);
    rows.erase(rows.begin() + at);
    endRemoveRows();
  }
  void RemoveAll() {
    beginResetModel();
    rows.clear();
    endResetModel();
  }
  void InsertColumn(int at, Column column) {
    beginInsertColumns(QModelIndex(), at, at);
    columns.insert(columns.begin() + at, std::move(column));
    endInsertColumns();
  }
  void Changed(int first, int last) {
    // An empty list has no index to report, and clamp would get an upper bound below its lower
    // one.
    if (rows.empty() || columns.empty()) return;
    first = std::clamp(first, 0, rowCount() - 1);
    // Keeps the range in order and inside the list: 3 to 99 in a list of five rows redraws rows 3
    // and 4.
    last = std::clamp(last, first, rowCount() - 1);
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
  }

  // Reorders the rows by `precedes`; persistent indexes (the selection, the current
  // row) move with their rows. Returns where each old row went.
  template <class Precedes>
  std::vector<int> Reorder(Precedes precedes) {
    // Must come before the rows move: the selection model saves its ranges as persistent indexes
    // on this signal, and those are remapped below.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so records that compare equal keep their present order, for instance that of an
    // earlier sort by another column.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return precedes(rows[a].record, rows[b].record); });
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    std::vector<int> newRow(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      sorted.push_back(rows[order[i]]);
      // order maps new to old, newRow old to new: records c, a, b give order 1, 2, 0 and newRow 2,
      // 0, 1.
      newRow[order[i]] = static_cast<int>(i);
    }
    rows = std::move(sorted);
    // These indexes still hold the old row numbers, although the rows have moved already.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    for (const QModelIndex& i : from) to.append(index(newRow[i.row()], i.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return newRow;
  }

  std::vector<Row> rows;
  std::vector<Column> columns;

 private:
  Qt::Alignment AlignmentOf(int column) const {
    // The low two bits of format choose the alignment and other bits are ignored; a column out of
    // range counts as left-aligned.
    switch (column >= 0 && column < columnCount() ? columns[column].format & 3 : LVCFMT_LEFT) {
      case LVCFMT_RIGHT:
        return Qt::AlignRight;
      case LVCFMT_CENTER:
        return Qt::AlignHCenter;
      default:
        return Qt::AlignLeft;
    }
  }

  CSortListCtrl* m_owner;
};

CSortListCtrl::CSortListCtrl(QWidget* parent) : CWnd(parent), m_model(new Model(this)), m_view(new QTreeView(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_view);
  m_view->setModel(m_model);
  m_view->setRootIsDecorated(false);
  m_view->setItemsExpandable(false);
  m_view->setUniformRowHeights(true);
  m_view->setAllColumnsShowFocus(true);
  m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The view must not sort by itself: a click on a heading goes to OnColumnClick, and the model is
  // reordered there.
  m_view->setSortingEnabled(false);
  m_view->header()->setStretchLastSection(false);
  // With fixed sections a column's number is also its position on the screen.
  m_view->header()->setSectionsMovable(false);
  // The mouse events of the rows arrive at the viewport, not at the view, so the filter is set
  // there.
  m_view->viewport()->installEventFilter(this);
  connect(m_view->header(), &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
  connect(m_view->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
            // Only a cancelled edit, as by Escape, is reported here, without setting a text. A
            // committed one has already reached OnEndLabelEdit through setData, and would
            // otherwise be told twice.
            if (hint != QAbstractItemDelegate::RevertModelCache) return;
            LISTNOTIFY n;
            n.code = LISTNOTIFY::EndLabelEdit;
            n.iItem = m_view->currentIndex().row();
            LRESULT result = 0;
            OnEndLabelEdit(n, &result);
          });
  ApplyStyle();
}

CSortListCtrl::~CSortListCtrl() {
  // The subclass part is already gone here, so virtual calls made on this path reach this class's
  // versions.
  if (IsAlive()) DestroyWindow();
  // Detaches the view, so that it asks nothing more of a model whose owner is being destroyed.
  m_view->setModel(nullptr);
}

BOOL CSortListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (IsAlive()) return FALSE;
  // The sort and header styles are dropped: a list made here shows a clickable header, and its
  // order comes from Sort and heading clicks alone.
  m_style = style & ~(LVS_SORTASCENDING | LVS_SORTDESCENDING | LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER);
  m_id = static_cast<int>(id);
  if (parent) {
    setParent(parent);
    parent->SetDlgItem(m_id, this);
  }
  setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
  ApplyStyle();
  CreateHandle();
  show();
  return TRUE;
}

void CSortListCtrl::ApplyStyle() {
  m_view->setSelectionMode((m_style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                     : QAbstractItemView::ExtendedSelection);
  m_view->setEditTriggers((m_style & LVS_EDITLABELS)
                              ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                              : QAbstractItemView::NoEditTriggers);
  m_view->header()->setVisible(!(m_style & LVS_NOCOLUMNHEADER));
  m_view->header()->setSectionsClickable(!(m_style & LVS_NOSORTHEADER));
}

int CSortListCtrl::InsertColumn(int column, const std::string& heading, int format, int width) {
  // A negative column or one past the end appends: with three columns, -1 and 7 both give 3.
  const int at = column < 0 || column > GetColumnCount() ? GetColumnCount() : column;
  m_model->InsertColumn(at, Model::Column{cp932::ToQString(heading), format});
  // A negative width leaves the header's default size.
  if (width >= 0) m_view->header()->resizeSection(at, width);
  return at;
}

int CSortListCtrl::GetColumnCount() const { return m_model->columnCount(); }

int CSortListCtrl::GetColumnWidth(int column) const {
  return column >= 0 && column < GetColumnCount() ? m_view->header()->sectionSize(column) : 0;
}

BOOL CSortListCtrl::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= GetColumnCount() || width < 0) return FALSE;
  m_view->header()->resizeSection(column, width);
  return TRUE;
}

int CSortListCtrl::GetCellWidthFor(const std::string& text) const {
  // Measured as the view's delegate measures a cell.
  QStyleOptionViewItem option;
  option.initFrom(m_view);
  option.font = m_view->font();
  option.fontMetrics = QFontMetrics(option.font);
  option.text = cp932::ToQString(text);
  // Digits are measured as the widest digit of the font, so texts that differ only in their digits
  // get the same width and a column does not jump as numbers change.
  QChar widest = u'0';
  for (char16_t d = u'1'; d <= u'9'; ++d)
    if (option.fontMetrics.horizontalAdvance(QChar(d)) > option.fontMetrics.horizontalAdvance(widest))
      widest = QChar(d);
  for (QChar& c : option.text)
    if (c.isDigit()) c = widest;
  // Without this flag the style leaves the text out of the size. No image is announced, so the
  // width has no room for one.
  option.features |= QStyleOptionViewItem::HasDisplay;
  const QStyle* style = m_view->style();
  return style->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), m_view).width();
}

int CSortListCtrl::InsertEntry(void* record, int index, int image) {
  const int count = GetItemCount();
  if (index < -1) return -1;
  // -1 or an index past the end appends; anything below -1 was refused above.
  const int at = index == -1 || index > count ? count : index;
  m_model->InsertRow(at, Model::Row{record, image < 0 ? -1 : image});
  // The hot item follows its record: hot row 3 becomes 4 after an insertion at 2. With no hot
  // item, -1 is below every position and stays.
  if (m_hotItem >= at) ++m_hotItem;
  return at;
}

int CSortListCtrl::GetItemCount() const { return m_model->rowCount(); }

void* CSortListCtrl::GetItemData(int row) const {
  return row >= 0 && row < GetItemCount() ? m_model->rows[row].record : nullptr;
}

int CSortListCtrl::GetItemImage(int row) const {
  return row >= 0 && row < GetItemCount() ? m_model->rows[row].image : -1;
}

BOOL CSortListCtrl::DeleteItem(int row) {
  if (row < 0 || row >= GetItemCount()) return FALSE;
  void* record = m_model->rows[row].record;
  m_model->RemoveRow(row);
  if (m_hotItem == row)
    m_hotItem = -1;
  else if (m_hotItem > row)
    --m_hotItem;
  // Freed only after its row is gone, so the view cannot ask for the text of a freed record.
  if (m_ownsItemData) FreeItemData(record);
  return TRUE;
}

BOOL CSortListCtrl::DeleteAllItems() {
  if (m_ownsItemData)
    for (const Model::Row& r : m_model->rows) FreeItemData(r.record);
  m_model->RemoveAll();
  m_hotItem = -1;
  return TRUE;
}

void CSortListCtrl::RedrawItems(int first, int last) { m_model->Changed(first, last); }

void CSortListCtrl::SetImageList(std::vector<QIcon> images) {
  m_images = std::move(images);
  // On an empty list the last row is -1, which Changed ignores.
  m_model->Changed(0, GetItemCount() - 1);
}

std::string CSortListCtrl::GetItemText(int row, int column) const {
  if (row < 0 || row >= GetItemCount() || column < 0) return {};
  // The cast is needed because GetColumnText is not const.
  const std::string text = const_cast<CSortListCtrl*>(this)->GetColumnText(m_model->rows[row].record, column);
  // Copied into a buffer of m_textBuffer characters, its terminating zero included;
  // a two-byte character that does not fit is left out whole.
  return std::string(cp932::CutAtCharBoundary(text, static_cast<std::size_t>(m_textBuffer - 1)));
}

int CSortListCtrl::GetSelection() const {
  const QModelIndexList rows = m_view->selectionModel()->selectedRows();
  // The result counts from 1 and 0 means no selection, unlike the other row numbers here: with
  // rows 2 and 5 selected it is 3.
  if (rows.isEmpty()) return 0;
  int first = rows.front().row();
  for (const QModelIndex& i : rows) first = std::min(first, i.row());
  return first + 1;
}

int CSortListCtrl::GetSelectedCount() const {
  return static_cast<int>(m_view->selectionModel()->selectedRows().size());
}

int CSortListCtrl::GetNextSelected(int after) const {
  int next = -1;
  // The selected rows come in no fixed order, so the lowest one above `after` is searched. With
  // rows 2 and 5 selected, starting from -1 gives 2, then 5, then -1.
  for (const QModelIndex& i : m_view->selectionModel()->selectedRows())
    if (i.row() > after && (next < 0 || i.row() < next)) next = i.row();
  return next;
}

BOOL CSortListCtrl::SetItemSelected(int row, BOOL selected) {
  if (row < 0 || row >= GetItemCount()) return FALSE;
  const QModelIndex index = m_model->index(row, 0);
  auto flags = (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows;
  // The selection model does not know the view's single-selection mode, so the former row has to
  // be cleared explicitly.
  if (selected && (m_style & LVS_SINGLESEL)) flags |= QItemSelectionModel::Clear;
  m_view->selectionModel()->select(index, flags);
  // Moves the current row along for the keyboard, without touching the selection just made.
  if (selected) m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  return TRUE;
}

void CSortListCtrl::SetHotItem(int row) { m_hotItem = row >= 0 && row < GetItemCount() ? row : -1; }

int CSortListCtrl::HitTest(POINT client) const {
  // The point is relative to the whole control, while the view looks up rows relative to the
  // viewport, which starts below the header.
  const QPoint inViewport = m_view->viewport()->mapFrom(this, QPoint(client.x, client.y));
  const QModelIndex index = m_view->indexAt(inViewport);
  return index.isValid() ? index.row() : -1;
}

BOOL CSortListCtrl::EnsureVisible(int row) {
  if (row < 0 || row >= GetItemCount()) return FALSE;
  m_view->scrollTo(m_model->index(row, 0));
  return TRUE;
}

void CSortListCtrl::ResetSortFlags(int keep) { m_sort.ResetFlags(keep); }

// The defaults do nothing, and the handlers leave *result as the caller set it. A list that owns
// its records needs its own FreeItemData.
void CSortListCtrl::FreeItemData(void*) {}
void CSortListCtrl::SaveColumns() {}
void CSortListCtrl::OnClick(const LISTNOTIFY&, LRESULT*) {}
void CSortListCtrl::OnRClick(const LISTNOTIFY&, LRESULT*) {}
void CSortListCtrl::OnDblClk(const LISTNOTIFY&, LRESULT*) {}
void CSortListCtrl::OnEndLabelEdit(const LISTNOTIFY&, LRESULT*) {}

// Sorts again by the stored column and flag, for example after rows were added; the stored state
// stays as it is.
void CSortListCtrl::Sort() { SortBy(m_sort.Column(), m_sort.Flag(m_sort.Column())); }

// Takes over the state only; the rows stay where they are until the next sort.
void CSortListCtrl::SetSortState(const std::string& text) { m_sort.FromText(text); }

std::string CSortListCtrl::GetSortState() const { return m_sort.ToText(); }

void CSortListCtrl::OnColumnClick(int column) {
  // Click updates the sort state and tells whether to sort; on false the rows stay in place.
  if (!m_sort.Click(column)) return;
  SortBy(column, m_sort.Flag(column));
}

void CSortListCtrl::SortBy(int column, int flag) {
  const std::vector<int> moved = m_model->Reorder([&](void* a, void* b) { return Compare(a, b, column, flag) < 0; });
  // Unlike the selection, the hot item is a plain number the model cannot move, so it is looked up
  // in the old-to-new table.
  if (m_hotItem >= 0) m_hotItem = moved[m_hotItem];
}

void CSortListCtrl::FreeAll() {
  if (m_ownsItemData)
    for (const Model::Row& r : m_model->rows) FreeItemData(r.record);
  // The rows go with the window; their records are freed already.
  m_model->RemoveAll();
  m_hotItem = -1;
}

void CSortListCtrl::OnDestroy() {
  // Runs first, while the columns and rows are still there to be read.
  if (m_saveColumns) SaveColumns();
  FreeAll();
  CWnd::OnDestroy();
}

LISTNOTIFY CSortListCtrl::NotifyAt(LISTNOTIFY::Code code, const QPoint& viewportPoint) const {
  LISTNOTIFY n;
  n.code = code;
  const QModelIndex index = m_view->indexAt(viewportPoint);
  n.iItem = index.isValid() ? index.row() : -1;
  // Beside or below the rows there is no item, but the column is still found from the x position;
  // it is -1 past the last column.
  n.iSubItem = index.isValid() ? index.column() : m_view->header()->logicalIndexAt(viewportPoint.x());
  // Given relative to the control, so a handler can pass ptAction straight to HitTest.
  const QPoint client = m_view->viewport()->mapTo(this, viewportPoint);
  n.ptAction = POINT{client.x(), client.y()};
  return n;
}

bool CSortListCtrl::eventFilter(QObject* watched, QEvent* event) {
  // Other watched objects get only the base class's handling.
  if (watched != m_view->viewport()) return CWnd::eventFilter(watched, event);
  LRESULT result = 0;
  switch (event->type()) {
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (m_afterDoubleClick) {  // the release that ends a double click is no click of its own
        m_afterDoubleClick = false;
        break;
      }
      if (e->button() == Qt::LeftButton) OnClick(NotifyAt(LISTNOTIFY::Click, e->position().toPoint()), &result);
      if (e->button() == Qt::RightButton) OnRClick(NotifyAt(LISTNOTIFY::RightClick, e->position().toPoint()), &result);
      break;
    }
    case QEvent::MouseButtonDblClick: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() == Qt::LeftButton) {
        // Set before the handler runs, because the handler may open a dialog with its own event
        // loop, and the closing release could arrive during it. The order of events is press,
        // release, double click, release.
        m_afterDoubleClick = true;
        OnDblClk(NotifyAt(LISTNOTIFY::DoubleClick, e->position().toPoint()), &result);
      }
      break;
    }
    default:
      break;
  }
  // The handlers only observe: the event still goes on to the view unless the base class stops it,
  // and what they put in result is not used.
  return CWnd::eventFilter(watched, event);
}
