#include "mail/ProfileMailLists.h"

#include "mail/MailStoreJournal.h"
#include "mail/Pop3.h"
#include "mail/StoreSteps.h"

bool CProfileMailLists::PrepareCheck(const std::string& folder) {
  receivedUidls.DeleteAll();
  receivedMessageIds.DeleteAll();
  retrieved.DeleteAll();
  if (!CMailStoreJournal(folder).Recover()) return false;
  const bool uidls = receivedUidls.LoadList(CPop3EntryList::kUidlList, folder) != CPop3EntryList::kLoadReadError;
  const bool ids =
      receivedMessageIds.LoadList(CPop3EntryList::kMessageIdList, folder) != CPop3EntryList::kLoadReadError;
  return uidls && ids;
}

int CProfileMailLists::FinishCheck(const std::string& folder, int result) {
  if (result != CPop3::kResultDone) {
    retrieved.DeleteFiles();
    return 1;
  }
  CMailStoreJournal journal(folder);
  if (!journal.Begin(retrieved.GetCount(), serverUidls, serverMessageIds)) {
    retrieved.DeleteFiles();
    return 0;
  }
  if (!retrieved.StoreMails(folder)) {
    retrieved.DeleteFiles();
    journal.RollBack();
    return 0;
  }
  if (!journal.Commit()) {
    // The store cannot be made to stand: undone, as after a crash before this point.
    journal.RollBack();
    return 0;
  }
  // From here on the mails stand; lists that cannot be replaced now are replaced
  // from the journal at the next check.
  if (serverUidls.SaveList(CPop3EntryList::kUidlList, folder)) {
    store_steps::Reached("uidl.lst replaced");
    if (serverMessageIds.SaveList(CPop3EntryList::kMessageIdList, folder)) {
      store_steps::Reached("msgid.lst replaced");
      journal.Finish();
    }
  }
  return 1;
}
