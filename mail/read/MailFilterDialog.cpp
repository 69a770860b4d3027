/*
 * Lets the user edit a CMailFilterList, with the list widget as a mirror of it. OnInitDialog takes
 * the system-wide lock before it loads or shows anything; without the lock, a posted message
 * destroys the window again. Additions and removals change only the list in memory, which OnOK and
 * the close box save and OnCancel discards. Every way out passes through DestroyWindow, and
 * OnHandleDestroyed then frees the lock and the object.
 */
#include "mail/read/MailFilterDialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core/CodePageCheck.h"
#include "platform/Cp932.h"
#include "platform/DialogButton.h"
#include "platform/Resources.h"
#include "shared/UserMessages.h"

namespace {

constexpr UINT IDS_FILTER_SHOW = 5800;
constexpr UINT IDS_FILTER_HIDE = 5801;

}  // namespace

// The name does not depend on the kind, which is why a dialog for one list also keeps out a dialog
// for the other.
const char* CMailFilterDialog::SemaphoreName() { return "Jsvbwlkx8613##TUnteKbfrbbBufoyk Dgpvnjkbs"; }

CMailFilterDialog::CMailFilterDialog(int kind, CWnd* parent)
    : CDialog(kTemplateId, parent), m_kind(kind), m_list(kind), m_lock(SemaphoreName()) {
  // Shown only once it holds the lock.
  SetTemplateVisible(false);
  OnMessage(UM_HIDE_HOST, &CMailFilterDialog::OnSelfClose);
  OnCommandId(IDC_ADD, &CMailFilterDialog::OnAdd);
  OnCommandId(IDC_REMOVE, &CMailFilterDialog::OnRemove);
}

CMailFilterDialog::~CMailFilterDialog() {
  if (IsAlive()) DestroyWindow();
  m_lock.Release();
}

void CMailFilterDialog::BuildDialog() {
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  SetDialogSize(244, 150);
  auto* group = new QGroupBox(cp932::ToQString(CP932("メールアドレス、ホスト名")), this);
  group->setGeometry(DluRect(7, 7, 230, 117));
  auto* help =
      new QLabel(cp932::ToQString(CP932("メールアドレスを登録するとそのアドレスからのメールを、ホスト名を登録すると"
                                        "そのホストからのすべてのメールを選び出します。")),
                 this);
  help->setWordWrap(true);
  help->setGeometry(DluRect(14, 18, 216, 20));
  m_entries = new QListWidget(this);
  m_entries->setSortingEnabled(true);
  m_entries->setGeometry(DluRect(14, 42, 120, 76));
  SetDlgItem(IDC_ENTRIES, m_entries);
  m_entry = new QLineEdit(this);
  m_entry->setGeometry(DluRect(140, 42, 90, 13));
  SetDlgItem(IDC_ENTRY, m_entry);
  AddCommandButton(this, IDC_ADD, CP932("<--　追加"), DluRect(140, 60, 90, 14));
  AddCommandButton(this, IDC_REMOVE, CP932("削除 -->"), DluRect(140, 78, 90, 14));
  AddCommandButton(this, IDOK, CP932("閉じる"), DluRect(187, 129, 50, 14));
}

BOOL CMailFilterDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_lock.TryAcquire()) {
    // Another filter dialog is open somewhere: close unseen.
    PostMessage(UM_HIDE_HOST, 0, 0);
    // m_list has not been loaded at this point, so this dialog must not reach OnOK, which would
    // save it empty.
    return TRUE;
  }
  SetWindowText(LoadString(m_kind == 1 ? IDS_FILTER_SHOW : IDS_FILTER_HIDE));
  m_list.Load();
  for (const std::string& e : m_list.Entries())
    if (!e.empty()) m_entries->addItem(cp932::ToQString(e));
  show();
  return TRUE;
}

// Runs from the message queue, so the window is destroyed after OnInitDialog has returned and not
// in the middle of its own creation.
LRESULT CMailFilterDialog::OnSelfClose(WPARAM, LPARAM) {
  DestroyWindow();
  return 0;
}

void CMailFilterDialog::OnAdd() {
  const std::string text = cp932::FromQString(m_entry->text());
  // Senders' addresses arrive as CP932 text: an entry outside it could never match.
  if (RefuseOutsideCodePage(CP932("メールアドレス、ホスト名"), text)) return;
  // The widget gets a row only when the list accepted the entry, which keeps the two alike.
  if (text.empty() || !m_list.Add(text)) return;
  m_entries->addItem(cp932::ToQString(text));
}

void CMailFilterDialog::OnRemove() {
  QListWidgetItem* item = m_entries->currentItem();
  if (!item || !item->isSelected()) return;
  // Removal goes by text because the widget sorts its rows and their numbers do not match the
  // list's. takeItem hands over ownership, hence the delete.
  if (m_list.Remove(cp932::FromQString(item->text()))) delete m_entries->takeItem(m_entries->row(item));
}

void CMailFilterDialog::OnOK() {
  m_list.Save();
  DestroyWindow();
}

void CMailFilterDialog::OnCancel() { DestroyWindow(); }

// The close box closes as the dialog's only close button does: the list is saved.
void CMailFilterDialog::OnClose() { OnOK(); }

void CMailFilterDialog::OnHandleDestroyed() {
  CDialog::OnHandleDestroyed();
  // Released with the window and not with the object, whose deletion waits for the event loop;
  // another dialog can open in between.
  m_lock.Release();
  // Requires a dialog created with new, and no use of its pointer after closing.
  deleteLater();
}
