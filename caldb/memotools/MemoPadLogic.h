#pragma once
// What the memo pad does, without its window: the date shown, the date's memo
// ids, the page, the shown text, view or edit mode and the outstanding request.
// Every read and write is a request to the database that answers later; the
// pad never waits. The dialog feeds the commands and the replies in and shows
// what the state says afterwards (each call returns what has to be redrawn).
//
// Beyond the plain flow:
// - Modify, Save and Delete are ignored while a request is outstanding (the lamp
//   is on): between a request and its reply the page and the ids may already
//   name another memo than the one whose text is shown.
// - A change writes to, and a delete removes, the memo whose text was loaded
//   (kept by id), never the memo at an index of a list that may have changed.
// - A failed add or change puts the typed text back into the editor, in edit
//   mode: the user's text is never lost. So New is ignored while an add or change
//   is outstanding: a memo begun meanwhile would be overwritten by the text that
//   comes back (a write may wait seconds for a database another program locked).
#include <string>
#include <vector>

#include "caldb/DbRequests.h"
#include "platform/WinTypes.h"

class CCalendarDB;

class CMemoPadLogic {
 public:
  enum class Mode { View, Edit };
  enum class EditKind { New, Modify };
  // What changed, for the window to show.
  enum Change : unsigned {
    kNothing = 0,
    kCaption = 1u << 0,     // the date caption
    kPage = 1u << 1,        // the page indicator
    kText = 1u << 2,        // the shown memo: measure it again and repaint
    kMode = 1u << 3,        // view or edit mode: tool bar, editor, outline
    kEditorText = 1u << 4,  // the editor takes EditorText()
  };

  // Requests go to db with replyWnd as the window that gets the replies.
  CMemoPadLogic(CCalendarDB& db, HWND replyWnd) : m_db(db), m_replyWnd(replyWnd) {}
  void SetReplyWindow(HWND wnd) { m_replyWnd = wnd; }

  // Commands.
  unsigned SetDate(int year, int month, int day);
  unsigned Next();
  unsigned Previous();
  unsigned New();
  unsigned Modify();
  unsigned Save(const std::string& editorText);  // CP932, CR LF line breaks
  unsigned Cancel();
  unsigned Delete();

  // Replies: the record, or nullptr for a failure reply. The record stays the
  // caller's.
  unsigned OnDayMemosReady(const DayMemoRequest* reply);
  unsigned OnMemoReady(const GetMemoRequest* reply);
  unsigned OnMemoAdded(const AddMemoRequest* reply);
  unsigned OnMemoUpdated(const UpdateMemoRequest* reply);
  unsigned OnMemoDeleted(const DeleteMemoRequest* reply);

  // State.
  int Year() const { return m_year; }
  int Month() const { return m_month; }
  int Day() const { return m_day; }
  const std::vector<int>& MemoIds() const { return m_ids; }
  int Index() const { return m_index; }
  const std::string& MemoText() const { return m_memoText; }
  int ShownMemoId() const { return m_shownId; }  // -1: no memo's text is shown
  Mode GetMode() const { return m_mode; }
  EditKind GetEditKind() const { return m_editKind; }
  const std::string& EditorText() const { return m_editorText; }
  bool IsBusy() const { return m_pending > 0; }  // the lamp blinks
  bool IsWaiting() const { return m_waiting; }   // the wait cursor shows
  std::string CaptionText() const;               // "%04d年 %02d月 %02d日", empty without a date
  std::string PageText() const;                  // "page %d/%d " or "No memo "

 private:
  unsigned Clear();
  unsigned EnterEdit(EditKind kind, const std::string& editorText);
  unsigned EnterView();
  unsigned ShowPage(int index);
  void Answered() {
    if (m_pending > 0) --m_pending;
  }
  int PositionOf(int memoId) const;

  CCalendarDB& m_db;
  HWND m_replyWnd;
  int m_year = 0, m_month = 0, m_day = 0;
  std::vector<int> m_ids;
  int m_index = -1;
  std::string m_memoText;
  int m_shownId = -1;
  Mode m_mode = Mode::View;
  EditKind m_editKind = EditKind::New;
  std::string m_editorText;
  int m_editingId = -1;     // the memo loaded into the editor by Modify
  std::string m_savedText;  // the text of the outstanding add or change
  // Requests accepted and not answered yet. Usually one: the database refuses a
  // second while the first runs, but it frees itself just before it answers.
  int m_pending = 0;
  bool m_waiting = false;
};
