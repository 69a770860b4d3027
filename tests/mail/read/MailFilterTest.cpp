// The address filter: matching, the stored lists, and the dialog that edits them
// under a lock shared by every process of the user.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>

#include <string>
#include <vector>

#include "core/ProfileNames.h"
#include "mail/read/MailFilterDialog.h"
#include "mail/read/MailFilterList.h"
#include "platform/Cp932.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "settings/MailFilterOpener.h"
#include "tests/support/SemaphoreHolder.h"

namespace {

TEST(MailFilterListTest, MatchesWholeAddressesAndHosts) {
  CMailFilterList list(0);
  ASSERT_TRUE(list.Add("example.jp"));
  ASSERT_TRUE(list.Add("boss@corp.example"));
  ASSERT_TRUE(list.Add("nohost"));
  struct Case {
    const char* address;
    bool match;
  };
  const std::vector<Case> cases = {
      {"taro@example.jp", true},
      {"hanako@example.jp", true},
      {"taro@EXAMPLE.jp", false},
      {"taro@sub.example.jp", false},
      {"boss@corp.example", true},
      {"other@corp.example", false},
      {"BOSS@corp.example", false},
      {"nohost", true},
      {"example.jp", true},
      {"x@y@example.jp", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(list.IsMatch(c.address), c.match) << c.address;
}

// The first argument is the display mode. Mode 1 lists everyone except the senders that match,
// mode 0 lists only those that match. An empty list in mode 0 therefore lists nobody.
TEST(MailFilterListTest, ListingRuleOfBothDisplayModes) {
  CMailFilterList hidden(0), shown(1);
  hidden.Add("ads.example.com");
  shown.Add("boss@corp.example");
  const CMailFilterList none(1);
  EXPECT_TRUE(IsListedSender(1, hidden, "taro@example.jp"));
  EXPECT_FALSE(IsListedSender(1, hidden, "spam@ads.example.com"));
  EXPECT_TRUE(IsListedSender(0, shown, "boss@corp.example"));
  EXPECT_FALSE(IsListedSender(0, shown, "taro@example.jp"));
  EXPECT_FALSE(IsListedSender(0, none, "boss@corp.example"));
}

TEST(MailFilterListTest, EntriesAreUniqueAndSavedInOrder) {
  CMailFilterList list(1);
  EXPECT_TRUE(list.Add("b@x"));
  EXPECT_FALSE(list.Add("b@x"));
  EXPECT_TRUE(list.Add("B@x"));
  EXPECT_TRUE(list.Add("a@x"));
  EXPECT_FALSE(list.Remove("none"));
  EXPECT_TRUE(list.Save());

  // A fresh object, so the entries can only come from the store and not from memory.
  CMailFilterList loaded(1);
  EXPECT_TRUE(loaded.Load());
  EXPECT_EQ(loaded.Entries(), (std::vector<std::string>{"b@x", "B@x", "a@x"}));
  // The other kind has a section of its own.
  CMailFilterList other(0);
  other.Load();
  EXPECT_TRUE(other.Entries().empty());

  EXPECT_TRUE(loaded.Remove("B@x"));
  // Three entries were stored and two remain, so this save must also get rid of the third; a
  // leftover would come back with the next Load.
  loaded.Save();
  CMailFilterList shorter(1);
  shorter.Load();
  EXPECT_EQ(shorter.Entries(), (std::vector<std::string>{"b@x", "a@x"}));
}

// Opens a dialog as the settings page does: on the heap, without a parent.
QPointer<CMailFilterDialog> Open(int kind) {
  // The dialog deletes itself after closing. The QPointer turns null at that moment, which is how
  // the tests see that it is gone; a raw pointer would dangle.
  auto* dlg = new CMailFilterDialog(kind);
  dlg->Create(CMailFilterDialog::kTemplateId);
  return dlg;
}

// Lets closed dialogs really go. With no event loop running, processEvents() alone does not carry
// out deleteLater(), so the deferred deletions are sent explicitly. Several rounds are made
// because handling one event can post another.
void Pump() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

TEST(MailFilterDialogTest, EditsAndSavesTheListOnClose) {
  CMailFilterList stored(0);
  stored.Add("zeta.example");
  stored.Add("alpha@example.jp");
  // Saved before the dialog opens, as the dialog shows what is stored at that time.
  stored.Save();

  QPointer<CMailFilterDialog> dlg = Open(0);
  ASSERT_TRUE(dlg);
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(dlg->GetWindowText(), CP932("新着に表示しないメールアドレス設定"));
  auto* entries = dlg->GetDlgItemAs<QListWidget>(CMailFilterDialog::IDC_ENTRIES);
  auto* edit = dlg->GetDlgItemAs<QLineEdit>(CMailFilterDialog::IDC_ENTRY);
  ASSERT_EQ(entries->count(), 2);
  EXPECT_EQ(entries->item(0)->text(), "alpha@example.jp");  // the box keeps its entries sorted

  // The blanks at both ends are part of the entry: the text is neither trimmed here nor when it is
  // saved.
  edit->setText(QString::fromUtf8(" 迷惑.example "));
  SendCommand(dlg, CMailFilterDialog::IDC_ADD);
  SendCommand(dlg, CMailFilterDialog::IDC_ADD);  // a duplicate does nothing
  EXPECT_EQ(entries->count(), 3);
  EXPECT_EQ(edit->text(), QString::fromUtf8(" 迷惑.example "));
  edit->clear();
  SendCommand(dlg, CMailFilterDialog::IDC_ADD);  // nor does an empty text
  EXPECT_EQ(entries->count(), 3);

  SendCommand(dlg, CMailFilterDialog::IDC_REMOVE);  // no selection: nothing
  EXPECT_EQ(entries->count(), 3);
  entries->setCurrentRow(entries->count() - 1);  // "zeta.example" sorts last
  ASSERT_EQ(entries->currentItem()->text(), "zeta.example");
  SendCommand(dlg, CMailFilterDialog::IDC_REMOVE);
  EXPECT_EQ(entries->count(), 2);

  // Nothing is written before the dialog closes.
  CMailFilterList before(0);
  // Read through a second list while the dialog is still open: the added and the removed entry
  // show only in the box so far.
  before.Load();
  EXPECT_EQ(before.Entries(), (std::vector<std::string>{"zeta.example", "alpha@example.jp"}));

  SendCommand(dlg, IDOK);
  Pump();
  EXPECT_FALSE(dlg);  // it deleted itself
  CMailFilterList after(0);
  after.Load();
  // The stored order is that of adding, not that of the box: the entry with the leading blank
  // stands first in the sorted box but is saved last.
  EXPECT_EQ(after.Entries(), (std::vector<std::string>{"alpha@example.jp", cp932::FromUtf8(" 迷惑.example ")}));
}

// Senders' addresses are CP932 text: an entry with a character it lacks could never
// match, so it is refused at once, naming the character, and never saved.
TEST(MailFilterDialogTest, AnEntryWithCharactersCp932LacksIsRefusedNamingThem) {
  std::vector<MessageBoxCall> boxes;
  // Answers in place of the user, so that no real message box waits for a click, and keeps each
  // call for the checks below.
  SetMessageBoxHook([&boxes](const MessageBoxCall& call) {
    boxes.push_back(call);
    return IDOK;
  });
  QPointer<CMailFilterDialog> dlg = Open(1);
  ASSERT_TRUE(dlg);
  auto* entries = dlg->GetDlgItemAs<QListWidget>(CMailFilterDialog::IDC_ENTRIES);
  auto* edit = dlg->GetDlgItemAs<QLineEdit>(CMailFilterDialog::IDC_ENTRY);
  const QString typed = QString::fromUtf8("jos\xC3\xA9@example.jp");
  edit->setText(typed);
  SendCommand(dlg, CMailFilterDialog::IDC_ADD);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(cp932::ToQString(boxes[0].text),
            QString::fromUtf8("メールアドレス、ホスト名に使えない文字があります：「é」\nShift_JIS (CP932) "
                              "にない文字は保存できません。この文字を除いて入力し直してください。"));
  EXPECT_EQ(entries->count(), 0);
  // The refused text stays in the field for the user to correct.
  EXPECT_EQ(edit->text(), typed);
  SendCommand(dlg, IDOK);
  Pump();
  SetMessageBoxHook(nullptr);
  // The dialog was closed with IDOK, which saves, so a missing first value shows that the refused
  // entry never reached the list.
  EXPECT_FALSE(registry::GetString("DispAddress", "address0000").has_value());
}

TEST(MailFilterDialogTest, EscapeLeavesWithoutSavingAndFreesTheLock) {
  QPointer<CMailFilterDialog> dlg = Open(1);
  ASSERT_TRUE(dlg && dlg->HoldsLock());
  dlg->GetDlgItemAs<QLineEdit>(CMailFilterDialog::IDC_ENTRY)->setText("a@b");
  // Gives the dialog an unsaved change; without one, an empty store would prove nothing about
  // Escape.
  SendCommand(dlg, CMailFilterDialog::IDC_ADD);
  QTest::keyClick(dlg, Qt::Key_Escape);
  Pump();
  EXPECT_FALSE(dlg);
  CMailFilterList stored(1);
  stored.Load();
  EXPECT_TRUE(stored.Entries().empty());
  // Acquiring succeeds only if the closed dialog has given up the lock.
  CNamedSemaphore lock(CMailFilterDialog::SemaphoreName());
  EXPECT_TRUE(lock.TryAcquire());
}

// The dialog has one way to close, "閉じる", and the close box takes it: the list is saved.
TEST(MailFilterDialogTest, TheCloseBoxSavesAsTheCloseButtonDoes) {
  QPointer<CMailFilterDialog> dlg = Open(0);
  ASSERT_TRUE(dlg && dlg->HoldsLock());
  dlg->GetDlgItemAs<QLineEdit>(CMailFilterDialog::IDC_ENTRY)->setText("a@b");
  SendCommand(dlg, CMailFilterDialog::IDC_ADD);
  dlg->close();
  Pump();
  EXPECT_FALSE(dlg);
  CMailFilterList stored(0);
  stored.Load();
  EXPECT_EQ(stored.Entries(), (std::vector<std::string>{"a@b"}));
  CNamedSemaphore lock(CMailFilterDialog::SemaphoreName());
  EXPECT_TRUE(lock.TryAcquire());
}

TEST(MailFilterDialogTest, OnlyOneIsOpenInTheWholeSystem) {
  QPointer<CMailFilterDialog> first = Open(1);
  ASSERT_TRUE(first && first->isVisible());
  // The other kind on purpose: both kinds share one lock, so a list of either kind blocks the
  // other.
  QPointer<CMailFilterDialog> second = Open(0);
  // A dialog refused the lock still exists until its deferred deletion runs in Pump(); until then
  // it is merely invisible.
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->isVisible());
  Pump();
  EXPECT_FALSE(second);  // gone unseen
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->HoldsLock());
  SendCommand(first, IDOK);
  Pump();

  // A dialog of another process holds the lock: this one closes unseen, until that
  // process is gone.
  lumitest::SemaphoreHolder other(CMailFilterDialog::SemaphoreName());
  ASSERT_TRUE(other.Holds());
  QPointer<CMailFilterDialog> blocked = Open(0);
  EXPECT_FALSE(blocked->isVisible());
  Pump();
  EXPECT_FALSE(blocked);
  // The holder is killed and does not release the lock itself, so the lock must come free through
  // the death of its process.
  other.Kill();
  QPointer<CMailFilterDialog> free = Open(0);
  EXPECT_TRUE(free->isVisible());
  SendCommand(free, IDOK);
  Pump();
  EXPECT_FALSE(free);
}

TEST(MailFilterDialogTest, ClosingAfterRemovingEveryEntryLeavesNone) {
  CMailFilterList stored(1);
  stored.Add("one@x");
  stored.Save();
  QPointer<CMailFilterDialog> dlg = Open(1);
  auto* entries = dlg->GetDlgItemAs<QListWidget>(CMailFilterDialog::IDC_ENTRIES);
  entries->setCurrentRow(0);
  SendCommand(dlg, CMailFilterDialog::IDC_REMOVE);
  SendCommand(dlg, IDOK);
  Pump();
  CMailFilterList after(1);
  after.Load();
  EXPECT_TRUE(after.Entries().empty());
  // Checks the stored value itself, not only what Load makes of it: saving an empty list has to
  // remove the old first entry.
  EXPECT_FALSE(registry::GetString(TheProfileNames().SectionName(CProfileNames::secDispAddress), "address0000"));
}

}  // namespace

namespace {

// Finds the dialog among the top-level windows, since the opener is called without handing one to
// the test. The cast passes over other windows, and the checks for alive and visible pass over a
// refused dialog still awaiting deletion.
CMailFilterDialog* OpenFilterDialog() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* dlg = dynamic_cast<CMailFilterDialog*>(top); dlg && dlg->IsAlive() && dlg->isVisible()) return dlg;
  return nullptr;
}

TEST(MailFilterDialogTest, TheSettingsPageOpensOneDialogOfEachKindAtATime) {
  OpenMailFilterDialog(0);
  QPointer<CMailFilterDialog> hidden = OpenFilterDialog();
  ASSERT_TRUE(hidden);
  EXPECT_EQ(hidden->GetWindowText(), CP932("新着に表示しないメールアドレス設定"));
  OpenMailFilterDialog(1);  // one is open: nothing visible
  Pump();
  // The same object as before: the refused second call neither replaced nor closed the first
  // dialog.
  EXPECT_EQ(OpenFilterDialog(), hidden.data());
  SendCommand(hidden, IDOK);
  Pump();
  EXPECT_FALSE(hidden);
  // Works now only because the first dialog has closed and freed the shared lock.
  OpenMailFilterDialog(1);
  QPointer<CMailFilterDialog> shown = OpenFilterDialog();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->GetWindowText(), CP932("新着に表示するメールアドレス設定"));
  SendCommand(shown, IDOK);
  Pump();
}

}  // namespace
