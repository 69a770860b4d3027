#pragma once
// The POP3 client (RFC 1939) of one mail profile: logs in with USER and PASS or
// with APOP, asks for the message count, tells old mail from new by UIDL or, on
// servers without it, by the Message-ID of each header (TOP), retrieves the new
// mails into temporary files in the profile's mail folder and says goodbye. It
// never deletes mail on the server.
//
// A state machine whose states are member functions; everything runs on the
// user-interface thread. Progress and the end are posted to the dialog window:
//   UM_POP3_PROGRESS (code, 0), UM_POP3_RETRIEVING (handled so far, total),
//   UM_POP3_FINISHED (MakePop3Counts(new mails, total), result).
// Every wait for the other side is limited by the time-out.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "mail/LineSocket.h"
#include "mail/MailCheckClient.h"
#include "mail/Pop3EntryList.h"
#include "platform/WinTypes.h"
#include "platform/net/HostLookup.h"

class CInvertedFile;

class CPop3 : public CLineSocket, public IMailCheckClient {
 public:
  enum Event {
    EVENT_NONE = 0,
    EVENT_ABORT = 1,
    EVENT_CONNECTED = 2,
    EVENT_CONNECTFAILED = 3,
    EVENT_CLOSED = 4,
    EVENT_LINE = 5,
    EVENT_TIMEOUT = 6,
    EVENT_SENDERROR = 7,
    EVENT_DNSRESOLVED = 8,
    EVENT_DNSFAILED = 9,
  };
  enum Result {
    kResultNone = 0,
    kResultAborted = 1,     // stopped by the user
    kResultFailed = 2,      // refused, closed, unknown host, negative or malformed reply, file error
    kResultDone = 3,        // every message handled
    kResultTimeout = 5,     // the server kept silent, or a send failed while waiting
    kResultApopFailed = 6,  // no stamp in the greeting, or the APOP login was refused
  };
  enum Progress {
    kProgressConnecting = 0,
    kProgressGreeting = 1,
    kProgressUser = 2,
    kProgressPass = 3,
    kProgressStat = 4,
    kProgressUidlTest = 5,
    kProgressTopPass = 6,
    kProgressRetrieving = 7,
    kProgressQuit = 8,
    kProgressApop = 9,
    kProgressDone = 10,
    kProgressLookup = 11,
  };
  static constexpr UINT kDefaultTimeoutMs = 60000;

  CPop3();
  ~CPop3() override;

  // Stores everything and starts: at once with a dotted address, else after the
  // host lookup, whose answer (lookupReplyMsg at the dialog) the dialog hands to
  // OnDnsReply. The temporary files of retrieved mails are made in tempFolder.
  int Start(const MailCheckRequest& request) override;
  void OnDnsReply(WPARAM handle, LPARAM lParam) override;
  void Abort() override;

  // The wait for the other side (60 s unless changed; tests shorten it).
  void SetTimeout(UINT ms) { m_timeoutMs = ms; }
  // The local address the connection leaves from (any unless set; tests use other
  // loopback addresses, since servers tell clients apart by their address).
  void SetLocalAddress(const std::string& dottedAddress) { m_localAddress = dottedAddress; }

  int GetResult() const { return m_result; }
  int GetNewMailCount() const { return m_newMails; }
  int GetTotal() const { return m_total; }

  // The APOP stamp of a greeting ("<" through the last ">"), and the Message-ID of
  // a header line; empty when there is none.
  static std::string GetApopStamp(const std::string& greeting);
  static std::string GetMessageId(const std::string& line);
  static bool IsOk(const std::string& line);

 protected:
  void OnSocketEvent(int note) override;

 private:
  using State = bool (CPop3::*)(int event);

  void Dispatch(int event);
  // How every state that waits for a line opens: true for a line, which stops the
  // wait and is traced; anything else goes to StandardEnding.
  bool LineArrived(int event);
  bool StandardEnding(const char* stateName, int event);
  void SendMailServer(const std::string& command);
  void StartTimer();
  void StopTimer();
  void ArmThreadTimer(UINT ms);
  void KillTimerNow();
  void OnThreadTimer();
  void PostProgress(int code);
  void Trace(const std::string& text);
  void TraceEvent(const char* stateName, const char* eventName);
  void SwitchTo(State next) { m_state = next; }
  void End(int result) {
    m_result = result;
    m_state = &CPop3::Exit;
  }
  void CloseTempFile(bool removeFile);
  void AddServerUidl(int number, const std::string& id);
  void AddServerMessageId(int number, const std::string& id);
  bool AlreadyReceived(int number);
  bool IsReceivedMessageId(const std::string& id);

  // States.
  bool AwaitDNSResult(int event);
  bool Connect(int event);
  bool AwaitConnection(int event);
  bool AwaitGreetingMessage(int event);
  bool AwaitUser(int event);
  bool AwaitPassword(int event);
  bool AwaitStat(int event);
  bool TryUidl(int event);
  bool AwaitTest_UIDLCommand(int event);
  bool AwaitUIDLResponce(int event);
  bool AwaitUIDLListing(int event);
  bool TopNext(int event);
  bool AwaitTopCommandResponce(int event);
  bool AwaitTopListing(int event);
  bool RetrieveNext(int event);
  bool AwaitRetrieveResponce(int event);
  bool RetrieveMail(int event);
  bool SendQuit(int event);
  bool AwaitQuit(int event);
  bool Exit(int event);
  bool Stop(int event);

  State m_state = &CPop3::Stop;
  bool m_dispatching = false;
  bool m_sendFailed = false;

  std::string m_server, m_user, m_password;
  std::string m_localAddress;
  bool m_apop = false;
  UINT m_port = 110;
  int m_result = kResultNone;

  std::string m_tempFolder;
  std::string m_tempName;
  std::unique_ptr<CInvertedFile> m_tempFile;
  std::string m_tempBuffer;  // lines of the mail not yet written to its file
  bool m_keep = false;
  bool m_inHeader = false;  // lines before the first empty line of a mail

  UINT m_timeoutMs = kDefaultTimeoutMs;
  UINT_PTR m_timer = 0;
  bool m_timerArmed = false;
  DWORD m_deadline = 0;

  int m_current = 0, m_total = 0, m_newMails = 0;
  bool m_topPassDone = false;

  CPop3EntryList* m_receivedUidls = nullptr;
  CPop3EntryList* m_serverUidls = nullptr;
  CPop3EntryList* m_receivedMessageIds = nullptr;
  CPop3EntryList* m_serverMessageIds = nullptr;
  CPop3EntryList* m_retrieved = nullptr;
  // Look-ups of the lists above: the first server id of each message, and the ids
  // received before.
  std::unordered_map<int, std::string> m_firstServerUidl, m_firstServerMessageId;
  std::unordered_set<std::string> m_knownUidls, m_knownMessageIds;

  net::LookupHandle m_lookup = 0;
  HWND m_dialog = nullptr;
};
