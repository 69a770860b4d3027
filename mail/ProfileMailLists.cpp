#include "mail/ProfileMailLists.h"

#include "mail/Pop3.h"

void CProfileMailLists::PrepareCheck(const std::string& folder) {
  receivedUidls.DeleteAll();
  receivedMessageIds.DeleteAll();
  retrieved.DeleteAll();
  receivedUidls.LoadList(CPop3EntryList::kUidlList, folder);
  receivedMessageIds.LoadList(CPop3EntryList::kMessageIdList, folder);
}

int CProfileMailLists::FinishCheck(const std::string& folder, int result) {
  if (result != CPop3::kResultDone) {
    retrieved.DeleteFiles();
    return 1;
  }
  if (!retrieved.StoreMails(folder)) {
    retrieved.DeleteFiles();
    return 0;
  }
  serverUidls.SaveList(CPop3EntryList::kUidlList, folder);
  serverMessageIds.SaveList(CPop3EntryList::kMessageIdList, folder);
  return 1;
}
