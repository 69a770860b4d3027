/*
 * Keeps the state of the memo pad: the date, the ids of its memos, the shown memo and the edit in
 * progress. Commands send a request to the database and raise m_pending when it is accepted; the
 * matching On method later takes the reply, where null means failure. Methods that change the
 * state return bits telling the window what to refresh. The index can run ahead of the shown memo,
 * because text and m_shownId wait for the reply.
 */
#include "caldb/memotools/MemoPadLogic.h"

#include <algorithm>
#include <cstdio>

#include "caldb/CalendarDB.h"
#include "platform/Cp932.h"

std::string CMemoPadLogic::CaptionText() const {
  if (m_year == 0) return std::string();
  char text[64];
  std::snprintf(text, sizeof text, CP932("%04d年 %02d月 %02d日").c_str(), m_year, m_month, m_day);
  return text;
}

std::string CMemoPadLogic::PageText() const {
  if (m_ids.empty()) return "No memo ";
  char text[48];
  std::snprintf(text, sizeof text, "page %d/%d ", m_index + 1, static_cast<int>(m_ids.size()));
  return text;
}

int CMemoPadLogic::PositionOf(int memoId) const {
  auto it = std::find(m_ids.begin(), m_ids.end(), memoId);
  return it == m_ids.end() ? -1 : static_cast<int>(it - m_ids.begin());
}

unsigned CMemoPadLogic::Clear() {
  m_memoText.clear();
  m_shownId = -1;
  m_ids.clear();
  m_index = 0;
  return kText | kPage;
}

// Leaves m_editingId alone, so callers that need another id set it afterwards.
unsigned CMemoPadLogic::EnterEdit(EditKind kind, const std::string& editorText) {
  m_mode = Mode::Edit;
  m_editKind = kind;
  m_editorText = editorText;
  return kMode | kEditorText;
}

unsigned CMemoPadLogic::EnterView() {
  m_mode = Mode::View;
  m_editorText.clear();
  m_editingId = -1;
  return kMode | kEditorText;
}

unsigned CMemoPadLogic::SetDate(int year, int month, int day) {
  if (year == m_year && month == m_month && day == m_day) return kNothing;  // the same day again
  // A refused request returns before the date is stored, so the same date can be asked for again.
  // The -1 asks for no particular memo, and the first is shown.
  if (!m_db.GetDayMemoList(m_replyWnd, year, month, day, -1)) return kNothing;
  ++m_pending;
  m_waiting = true;
  m_year = year;
  m_month = month;
  m_day = day;
  m_index = -1;
  return kCaption;
}

unsigned CMemoPadLogic::Next() {
  if (m_index + 1 >= static_cast<int>(m_ids.size())) return kNothing;
  return ShowPage(m_index + 1);
}

unsigned CMemoPadLogic::Previous() {
  if (m_index <= 0 || m_ids.empty()) return kNothing;
  return ShowPage(m_index - 1);
}

// The index must lie within m_ids; Next and Previous check this. It moves on acceptance, so two
// quick Next commands from page 1 of 3 ask for pages 2 and 3.
unsigned CMemoPadLogic::ShowPage(int index) {
  if (!m_db.GetMemo(m_replyWnd, m_ids[static_cast<std::size_t>(index)])) return kNothing;
  m_index = index;
  ++m_pending;
  return kNothing;  // the text and the page change with the reply
}

unsigned CMemoPadLogic::New() {
  // m_savedText holds a save still without its reply. If that save failed, its text would be put
  // back over whatever had been started here.
  if (m_mode == Mode::Edit || !m_savedText.empty()) return kNothing;
  unsigned changes = EnterEdit(EditKind::New, std::string());
  m_editingId = -1;
  return changes;
}

unsigned CMemoPadLogic::Modify() {
  if (IsBusy() || m_mode == Mode::Edit || m_memoText.empty() || m_shownId < 0) return kNothing;
  unsigned changes = EnterEdit(EditKind::Modify, m_memoText);
  m_editingId = m_shownId;
  return changes;
}

unsigned CMemoPadLogic::Save(const std::string& editorText) {
  if (IsBusy() || m_mode != Mode::Edit || editorText.empty()) return kNothing;
  BOOL accepted = FALSE;
  if (m_editKind == EditKind::Modify) {
    if (m_editingId < 0) return kNothing;
    accepted = m_db.UpdateMemo(m_replyWnd, m_editingId, editorText);
  } else {
    if (m_year == 0) return kNothing;  // no date yet: nothing to add it to
    accepted = m_db.AddMemo(m_replyWnd, m_year, m_month, m_day, editorText);
  }
  if (!accepted) return kNothing;  // stays in edit mode with the text
  ++m_pending;
  m_savedText = editorText;
  EditKind kind = m_editKind;
  // EnterView resets the id to -1, so it is read out first. A null reply carries no id, and
  // OnMemoUpdated takes it from m_editingId.
  int editingId = m_editingId;
  unsigned changes = EnterView();
  // Remembered for a failure reply, which puts the text back.
  m_editKind = kind;
  m_editingId = kind == EditKind::Modify ? editingId : -1;
  return changes;
}

unsigned CMemoPadLogic::Cancel() {
  if (m_mode != Mode::Edit) return kNothing;
  // kText makes the window measure again, which brings back the scroll bars that edit mode hid.
  return EnterView() | kText;
}

unsigned CMemoPadLogic::Delete() {
  if (IsBusy() || m_mode == Mode::Edit || m_ids.empty() || m_shownId < 0) return kNothing;
  int pos = PositionOf(m_shownId);
  if (pos < 0) return kNothing;
  // The memo to show afterwards is the following one, or the previous one at the end: of 11, 12,
  // 13, deleting 12 leads to 13 and deleting 13 to 12. A sole memo leaves -1.
  int next = -1;
  if (pos + 1 < static_cast<int>(m_ids.size())) {
    next = m_ids[static_cast<std::size_t>(pos + 1)];
  } else if (pos > 0) {
    next = m_ids[static_cast<std::size_t>(pos - 1)];
  }
  if (!m_db.DeleteMemo(m_replyWnd, m_shownId, next)) return kNothing;
  ++m_pending;
  return kNothing;  // the deleted memo stays until the date's list comes again
}

unsigned CMemoPadLogic::OnDayMemosReady(const DayMemoRequest* reply) {
  Answered();
  m_waiting = false;
  if (!reply) return Clear();
  m_ids = reply->memoIds;
  // With ids 11, 12, 13 a wanted 12 gives index 1. An id not in the list gives index 0 and
  // m_shownId -1, which keeps Modify and Delete from acting.
  int wanted = reply->wantedMemoId;
  int pos = wanted < 0 ? -1 : PositionOf(wanted);
  m_index = pos < 0 ? 0 : pos;
  if (m_ids.empty()) return Clear();
  m_memoText = reply->text;
  if (wanted < 0) {
    m_shownId = m_ids.front();
  } else {
    m_shownId = pos < 0 ? -1 : wanted;  // the wanted memo is gone: nothing is shown
  }
  return kPage | kText;
}

unsigned CMemoPadLogic::OnMemoReady(const GetMemoRequest* reply) {
  Answered();
  if (!reply) return Clear();
  m_waiting = false;
  m_memoText = reply->text;
  m_shownId = reply->memoId;
  return kPage | kText;
}

unsigned CMemoPadLogic::OnMemoAdded(const AddMemoRequest* reply) {
  Answered();
  m_waiting = false;
  if (!reply) {
    // EnterEdit copies the saved text into the editor text, so it must run before the clear.
    unsigned changes = EnterEdit(EditKind::New, m_savedText);
    m_savedText.clear();
    return changes;
  }
  m_savedText.clear();
  m_editKind = EditKind::New;
  if (reply->year != m_year || reply->month != m_month || reply->day != m_day) {
    return kNothing;  // added to the date shown before; this date's list knows nothing of it
  }
  m_memoText = reply->text;
  // The new memo becomes the last page: added to two others, it shows as page 3/3.
  m_ids.push_back(reply->newMemoId);
  m_index = static_cast<int>(m_ids.size()) - 1;
  m_shownId = reply->newMemoId;
  return kPage | kText;
}

unsigned CMemoPadLogic::OnMemoUpdated(const UpdateMemoRequest* reply) {
  Answered();
  if (!reply) {
    std::string text = m_savedText;
    int editingId = m_editingId;
    m_savedText.clear();
    // Clear and EnterEdit change different fields, so it does not matter which operand is
    // evaluated first.
    unsigned changes = Clear() | EnterEdit(EditKind::Modify, text);
    m_editingId = editingId;
    return changes;
  }
  m_savedText.clear();
  m_editingId = -1;
  m_editKind = EditKind::New;
  if (reply->memoId != m_shownId) return kNothing;  // the pad has moved on to another date
  m_memoText = reply->text;
  return kText;
}

unsigned CMemoPadLogic::OnMemoDeleted(const DeleteMemoRequest* reply) {
  Answered();
  if (!reply) return kNothing;
  // The list is fetched again with the neighbour that Delete chose as the wanted memo;
  // OnDayMemosReady then replaces the ids and the text.
  if (m_db.GetDayMemoList(m_replyWnd, m_year, m_month, m_day, reply->nextMemoId)) ++m_pending;
  return kNothing;
}
