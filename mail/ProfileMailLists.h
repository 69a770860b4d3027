#pragma once
// The five entry lists of one profile's check and what happens to the mail store
// around it: the id lists are loaded before the client runs, and afterwards the
// retrieved mails are stored and the id lists rewritten, or the files of an
// unfinished check are removed.
#include <string>

#include "mail/MailCheckClient.h"
#include "mail/Pop3EntryList.h"

class CProfileMailLists {
 public:
  CPop3EntryList receivedUidls;       // from "uidl.lst"
  CPop3EntryList receivedMessageIds;  // from "msgid.lst"
  CPop3EntryList serverUidls;         // filled by the client
  CPop3EntryList serverMessageIds;    // filled by the client
  CPop3EntryList retrieved;           // filled by the client

  // Empties the received and retrieved lists, completes or undoes a store that a
  // crash interrupted, and loads the id lists of the folder. false when that
  // cannot be done (a journal or an id list that cannot be read): the profile must
  // not be checked then, and nothing may be stored for it.
  bool PrepareCheck(const std::string& folder);
  // After a check that ended with result: for a finished check (3) the retrieved
  // mails are stored, flushed, and only then the id lists replaced; when the store
  // fails, what it made is removed, the id lists stay as they were and 0 is
  // returned. For any other result the temporary files are removed. 1 otherwise.
  int FinishCheck(const std::string& folder, int result);

  // Hands these lists to a check.
  void AttachTo(MailCheckRequest& request) {
    request.receivedUidls = &receivedUidls;
    request.serverUidls = &serverUidls;
    request.receivedMessageIds = &receivedMessageIds;
    request.serverMessageIds = &serverMessageIds;
    request.retrieved = &retrieved;
  }
};
