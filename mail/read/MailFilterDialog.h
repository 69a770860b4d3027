#pragma once
// The modeless dialog in which the user edits one address list (kind 1 the senders
// to show, kind 0 those not to show). At most one such dialog is open in the whole
// system: a second one, of either kind and in any process, closes unseen. Changes
// are saved by "閉じる"; Escape and the close box leave without saving. The dialog
// deletes itself once its window is destroyed.
#include <memory>

#include "mail/read/MailFilterList.h"
#include "platform/Dialog.h"
#include "platform/NamedSemaphore.h"

class QLineEdit;
class QListWidget;

class CMailFilterDialog : public CDialog {
 public:
  static constexpr UINT kTemplateId = 203;
  static constexpr int IDC_ENTRIES = 1085;
  static constexpr int IDC_ENTRY = 1032;
  static constexpr int IDC_ADD = 1003;
  static constexpr int IDC_REMOVE = 1004;

  CMailFilterDialog(int kind, CWnd* parent = nullptr);
  ~CMailFilterDialog() override;

  // The lock that the open dialog holds.
  static const char* SemaphoreName();
  const CMailFilterList& GetList() const { return m_list; }
  bool HoldsLock() const { return m_lock.IsHeld(); }

 protected:
  void BuildDialog() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnClose() override;
  void OnHandleDestroyed() override;

 private:
  void OnAdd();
  void OnRemove();
  LRESULT OnSelfClose(WPARAM, LPARAM);

  int m_kind;
  CMailFilterList m_list;
  CNamedSemaphore m_lock;
  QListWidget* m_entries = nullptr;
  QLineEdit* m_entry = nullptr;
};
