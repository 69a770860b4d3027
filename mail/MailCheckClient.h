#pragma once
// What the receive dialog needs of a mail-check client: start it for one profile,
// hand it the answer of its host lookup, stop it. The POP3 client is the one the
// program uses; tests give the dialog clients of their own.
#include <string>

#include "platform/WinTypes.h"

class CPop3EntryList;

// One check of one profile: where the client reports, the login, and the mail
// store's lists that the check reads (received) and fills (server, retrieved).
struct MailCheckRequest {
  HWND dialog = nullptr;
  UINT lookupReplyMsg = 0;  // the dialog's message for the host lookup's answer
  std::string server;
  std::string user;
  std::string password;
  bool apop = false;
  UINT port = 110;
  std::string tempFolder;  // where retrieved mails are written ("" for ".")
  CPop3EntryList* receivedUidls = nullptr;
  CPop3EntryList* serverUidls = nullptr;
  CPop3EntryList* receivedMessageIds = nullptr;
  CPop3EntryList* serverMessageIds = nullptr;
  CPop3EntryList* retrieved = nullptr;
};

class IMailCheckClient {
 public:
  virtual ~IMailCheckClient() = default;
  virtual int Start(const MailCheckRequest& request) = 0;
  virtual void OnDnsReply(WPARAM handle, LPARAM lParam) = 0;
  virtual void Abort() = 0;
};
