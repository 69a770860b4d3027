#pragma once
// What the memo list and the memo search have in common: a modeless dialog
// around a result list whose rows jump the owner's calendar to their month (a
// double click on a row, or the jump command for the selected row). Enter does
// nothing; Close and Esc destroy the window. The dialog opens centred, or where
// it was last closed; when its window is destroyed it posts its closing message
// to the owner, who deletes the object, and keeps its placement.
#include "platform/Dialog.h"

class CSearchResultList;

class CResultListDlg : public CDialog {
 public:
  enum { IDC_JUMP = 1007 };

  ~CResultListDlg() override;

  CSearchResultList* GetList() const { return m_list; }

 protected:
  // `closedMessage` goes to the owner (0, 0) when the window is destroyed.
  CResultListDlg(UINT templateId, UINT closedMessage, CWnd* parent);

  // While the template is built: the result list `id` (single selection, a
  // report with `extraStyle`) at `place`, in the group box "検索結果" at `group`.
  void AddResultList(int id, DWORD extraStyle, const QRect& group, const QRect& place);

  BOOL OnInitDialog() override;
  void OnOK() override {}  // Enter: nothing
  void OnCancel() override;
  void OnDestroy() override;

 private:
  LRESULT OnMemoListJump(WPARAM yearMonth, LPARAM);
  void OnJump();
  void PostJump(int yearMonth);

  UINT m_placementId;
  UINT m_closedMessage;
  CSearchResultList* m_list = nullptr;
};
