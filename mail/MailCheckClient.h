#pragma once
// What the receive dialog needs of a mail-check client: start it for one profile,
// hand it the answer of its host lookup, stop it. The POP3 client is the one the
// program uses; tests give the dialog clients of their own.
#include <string>

#include "platform/WinTypes.h"

class CPop3EntryList;

class IMailCheckClient {
 public:
  virtual ~IMailCheckClient() = default;
  virtual int Start(HWND dialog, UINT lookupReplyMsg, const std::string& server, const std::string& user,
                    const std::string& password, CPop3EntryList* receivedUidls, CPop3EntryList* serverUidls,
                    CPop3EntryList* receivedMessageIds, CPop3EntryList* serverMessageIds,
                    CPop3EntryList* retrieved, bool apop, UINT port, const std::string& tempFolder) = 0;
  virtual void OnDnsReply(WPARAM handle, LPARAM lParam) = 0;
  virtual void Abort() = 0;
};
