/*
 * Fetches the new mails of one POP3 mailbox with a state machine that runs on events. Socket
 * notes, the host lookup, the thread timer and Abort all end in Dispatch, which hands the event to
 * the state in m_state. The states go from lookup and connection through login and STAT to
 * collecting ids by UIDL or, failing that, TOP, then RETR for each mail not yet received, and
 * QUIT. The caller's lists are read and filled by pointer, and the dialog hears of progress and
 * the result by posted messages.
 */
#include "mail/Pop3.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mail/MailMessages.h"
#include "mail/MailTrace.h"
#include "mail/Md5.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/ThreadTimer.h"
#include "platform/Timing.h"
#include "platform/Wnd.h"
#include "shared/account/InvertedFile.h"

namespace {

// Of fixed length, so that the trace does not show how long the password is.
constexpr const char* kPasswordMask = "********";
constexpr std::size_t kTempFlushBytes = 64 * 1024;

const char* EventName(int event) {
  switch (event) {
    case CPop3::EVENT_NONE:
      return "EVENT_NONE";
    case CPop3::EVENT_ABORT:
      return "EVENT_ABORT";
    case CPop3::EVENT_CONNECTED:
      return "EVENT_CONNECTED";
    case CPop3::EVENT_CONNECTFAILED:
      return "EVENT_CONNECTFAILED";
    case CPop3::EVENT_CLOSED:
      return "EVENT_CLOSED";
    case CPop3::EVENT_LINE:
      return "EVENT_LINE";
    case CPop3::EVENT_TIMEOUT:
      return "EVENT_TIMEOUT";
    case CPop3::EVENT_SENDERROR:
      return "EVENT_SENDERROR";
    case CPop3::EVENT_DNSRESOLVED:
      return "EVENT_DNSRESOLVED";
    case CPop3::EVENT_DNSFAILED:
      return "EVENT_DNSFAILED";
    default:
      return "EVENT_UNKNOWN";
  }
}

// The text from the first "<" to the last ">" of text, both included.
std::string AngleText(const std::string& text) {
  const std::size_t open = text.find('<');
  const std::size_t close = text.rfind('>');
  if (open == std::string::npos || close == std::string::npos || close < open) return {};
  return text.substr(open, close - open + 1);
}

// "+OK %d": the upper-case status, then the count.
bool ScanStat(const std::string& line, int* count) { return std::sscanf(line.c_str(), "+OK %d", count) == 1; }

// "%d %s": a number, then a word (up to white space).
bool ScanUidlLine(const std::string& line, int* number, std::string* id) {
  const char* p = line.c_str();
  char* end = nullptr;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  // For "2 abc\r\n" this reads 2, then the word "abc"; the line end is white space and so stays
  // out of the id.
  const long n = std::strtol(p, &end, 10);
  if (end == p) return false;
  p = end;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  const char* word = p;
  while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (p == word) return false;
  *number = static_cast<int>(n);
  id->assign(word, p);
  return true;
}

// The send queue as it may be shown: the argument of a PASS command masked.
std::string MaskedQueue(const std::string& queue) {
  std::string out;
  std::size_t at = 0;
  // The queue can hold several commands when earlier ones were not sent in full, so it is masked
  // line by line.
  while (at < queue.size()) {
    std::size_t end = queue.find("\r\n", at);
    end = end == std::string::npos ? queue.size() : end + 2;
    std::string line = queue.substr(at, end - at);
    if (line.size() >= 5 && cp932::CompareNoCase(line.substr(0, 5), "PASS ") == 0) {
      // The line end is kept: "PASS abc\r\n" becomes "PASS ********\r\n".
      const bool crlf = line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0;
      line = line.substr(0, 5) + kPasswordMask + (crlf ? "\r\n" : "");
    }
    out += line;
    at = end;
  }
  return out;
}

}  // namespace

CPop3::CPop3() = default;

CPop3::~CPop3() {
  // The timer's callback holds the this pointer, so it must not outlive the object.
  KillTimerNow();
  if (m_lookup) net::CancelAsyncRequest(m_lookup);
  // A mail cut off by the end of the client leaves no file behind.
  if (m_tempFile) CloseTempFile(true);
  Close();
}

bool CPop3::IsOk(const std::string& line) {
  return line.size() >= 5 && cp932::CompareNoCase(line.substr(0, 3), "+ok") == 0;
}

std::string CPop3::GetApopStamp(const std::string& greeting) { return AngleText(greeting); }

std::string CPop3::GetMessageId(const std::string& line) {
  if (line.size() < 11 || cp932::CompareNoCase(line.substr(0, 11), "Message-ID:") != 0) return {};
  return AngleText(line);
}

int CPop3::Start(const MailCheckRequest& request) {
  m_dialog = request.dialog;
  m_server = request.server;
  m_user = request.user;
  m_password = request.password;
  m_receivedUidls = request.receivedUidls;
  m_serverUidls = request.serverUidls;
  m_receivedMessageIds = request.receivedMessageIds;
  m_serverMessageIds = request.serverMessageIds;
  m_retrieved = request.retrieved;
  m_apop = request.apop;
  m_port = request.port;
  m_tempFolder = request.tempFolder.empty() ? "." : request.tempFolder;
  m_result = kResultNone;

  m_knownUidls.clear();
  m_knownMessageIds.clear();
  // Copied into sets once, for a quick look-up per mail. Both received lists must be given by the
  // caller.
  for (const auto& e : *m_receivedUidls) m_knownUidls.insert(e.id);
  for (const auto& e : *m_receivedMessageIds) m_knownMessageIds.insert(e.id);

  if (net::IsDottedAddress(m_server)) {
    SwitchTo(&CPop3::Connect);
  } else {
    m_lookup = net::AsyncGetHostByName(m_dialog, request.lookupReplyMsg, m_server);
    PostProgress(kProgressLookup);
    StartTimer();
    SwitchTo(&CPop3::AwaitDNSResult);
  }
  // Runs Connect at once for a dotted address; AwaitDNSResult ignores EVENT_NONE and goes on
  // waiting.
  Dispatch(EVENT_NONE);
  return 1;
}

void CPop3::OnDnsReply(WPARAM handle, LPARAM lParam) {
  // A cancelled lookup has left m_lookup at 0, so its late answer is dropped here, as is one with
  // a foreign handle.
  if (handle != m_lookup || m_lookup == 0) return;
  const net::LookupHandle lookup = m_lookup;
  m_lookup = 0;
  const auto addresses = net::TakeHostLookupResult(lookup);
  // The high word of lParam carries the lookup's error code, as with WSAAsyncGetHostByName.
  if (HIWORD(static_cast<std::uintptr_t>(lParam)) != 0 || addresses.empty()) {
    Dispatch(EVENT_DNSFAILED);
    return;
  }
  m_server = net::DottedAddress(addresses.front());
  Dispatch(EVENT_DNSRESOLVED);
}

// Takes the way of a socket note, so the current state decides how the check ends.
void CPop3::Abort() { OnSocketEvent(kNoteUserStop); }

void CPop3::OnSocketEvent(int note) {
  switch (note) {
    case kNoteConnected:
      Dispatch(EVENT_CONNECTED);
      break;
    case kNoteConnectFailed:
      Dispatch(EVENT_CONNECTFAILED);
      break;
    case kNoteLine:
      Dispatch(EVENT_LINE);
      break;
    case kNoteClosed:
      Dispatch(EVENT_CLOSED);
      break;
    case kNoteSendError:
      Dispatch(EVENT_SENDERROR);
      break;
    case kNoteUserStop:
      Dispatch(EVENT_ABORT);
      break;
    default:
      break;
  }
}

// A state returns true when it has switched and the new state should run at once, with EVENT_NONE;
// false means wait for the next event. A STAT reply of 3 mails, for example, runs AwaitStat, which
// returns true, then TryUidl, which sends its command and returns false.
void CPop3::Dispatch(int event) {
  bool again = (this->*m_state)(event);
  for (;;) {
    // Checked after each state, because a state that sends goes on to switch to its waiting state;
    // ending the check any earlier would be overwritten by that switch.
    if (m_sendFailed) {
      // A command that could not be sent ends the exchange, whatever came next.
      m_sendFailed = false;
      End(kResultFailed);
      again = true;
    }
    if (!again) break;
    again = (this->*m_state)(EVENT_NONE);
  }
}

bool CPop3::LineArrived(int event) {
  // False leaves the event to StandardEnding. A line stops the wait, so a state that expects more
  // must start the timer again.
  if (event != EVENT_LINE) return false;
  StopTimer();
  Trace(m_currentLine);
  return true;
}

bool CPop3::StandardEnding(const char* stateName, int event) {
  switch (event) {
    case EVENT_ABORT:
      StopTimer();
      End(kResultAborted);
      return true;
    case EVENT_CLOSED:
      StopTimer();
      End(kResultFailed);
      return true;
    case EVENT_TIMEOUT:
    case EVENT_SENDERROR:
      StopTimer();
      TraceEvent(stateName, EventName(event));
      End(kResultTimeout);
      return true;
    default:
      return false;
  }
}

void CPop3::SendMailServer(const std::string& command) {
  // The whole queue is offered each time: if Send takes 12 of 20 bytes, the last 8 stay at the
  // front and go out before the next command.
  m_sendQueue += command;
  m_sendQueue += "\r\n";
  Trace("SendMailServer(): " + MaskedQueue(m_sendQueue));
  const int n = Send(m_sendQueue.data(), static_cast<int>(m_sendQueue.size()));
  if (n == SOCKET_ERROR) {
    // WSAEWOULDBLOCK only means not now; the text stays queued. Any other error is left as a flag
    // for Dispatch.
    if (GetLastError() != WSAEWOULDBLOCK) m_sendFailed = true;
    return;
  }
  m_sendQueue.erase(0, static_cast<std::size_t>(n));
}

// The wait restarts with every line of a long reply, so restarting must be cheap:
// one thread timer stays in place while the client waits, and only a deadline
// moves. When the timer comes before the deadline it is set again for the rest.
void CPop3::StartTimer() {
  m_deadline = GetTickCount() + m_timeoutMs;
  m_timerArmed = true;
  if (!m_timer) ArmThreadTimer(m_timeoutMs);
}

// Only disarms; the thread timer stays and removes itself if it fires before the next StartTimer.
void CPop3::StopTimer() { m_timerArmed = false; }

void CPop3::ArmThreadTimer(UINT ms) {
  KillTimerNow();
  m_timer = SetThreadTimer(ms, [this](UINT_PTR) { OnThreadTimer(); });
}

void CPop3::KillTimerNow() {
  if (m_timer) KillThreadTimer(m_timer);
  m_timer = 0;
}

void CPop3::OnThreadTimer() {
  if (!m_timerArmed) {
    KillTimerNow();
    return;
  }
  // The signed difference survives the wrap of the 32-bit tick count: deadline 100 and tick
  // 4294967280 still leave 116 ms.
  const auto remaining = static_cast<std::int32_t>(m_deadline - GetTickCount());
  if (remaining > 0) {
    ArmThreadTimer(static_cast<UINT>(remaining));
    return;
  }
  KillTimerNow();
  m_timerArmed = false;
  Dispatch(EVENT_TIMEOUT);
}

void CPop3::PostProgress(int code) { ::PostMessage(m_dialog, UM_POP3_PROGRESS, static_cast<WPARAM>(code), 0); }

void CPop3::Trace(const std::string& text) { MailTrace(text); }

void CPop3::TraceEvent(const char* stateName, const char* eventName) {
  Trace(std::string(stateName) + "(): " + eventName + "\n");
}

void CPop3::CloseTempFile(bool removeFile) {
  if (m_tempFile) {
    m_tempFile->Abort();
    m_tempFile.reset();
  }
  m_tempBuffer.clear();
  if (removeFile && !m_tempName.empty()) fsys::RemoveFile(m_tempName);
}

void CPop3::AddServerUidl(int number, const std::string& id) {
  m_serverUidls->Add(CPop3Entry{number, id, {}, {}});
  // emplace keeps the first id of a number; a repeated number still adds to the list but does not
  // change what AlreadyReceived compares.
  m_firstServerUidl.emplace(number, id);
}

void CPop3::AddServerMessageId(int number, const std::string& id) {
  m_serverMessageIds->Add(CPop3Entry{number, id, {}, {}});
  m_firstServerMessageId.emplace(number, id);
}

// Either id is enough. UIDLs come from the listing and Message-IDs from the TOP pass; with neither
// known for a number the mail counts as new.
bool CPop3::AlreadyReceived(int number) {
  auto u = m_firstServerUidl.find(number);
  if (u != m_firstServerUidl.end() && m_knownUidls.count(u->second)) {
    Trace(CP932(" 一致する UIDL あり\n"));
    return true;
  }
  auto m = m_firstServerMessageId.find(number);
  if (m != m_firstServerMessageId.end() && m_knownMessageIds.count(m->second)) {
    Trace(CP932(" 一致する MSG-ID あり\n"));
    return true;
  }
  return false;
}

bool CPop3::IsReceivedMessageId(const std::string& id) {
  if (!m_knownMessageIds.count(id)) return false;
  Trace(CP932(" ダウンロード中だけど一致する MSG-ID あり\n"));
  return true;
}

// --- States -----------------------------------------------------------------

bool CPop3::AwaitDNSResult(int event) {
  switch (event) {
    case EVENT_DNSRESOLVED:
      StopTimer();
      SwitchTo(&CPop3::Connect);
      return true;
    case EVENT_DNSFAILED:
      StopTimer();
      End(kResultFailed);
      return true;
    case EVENT_ABORT:
    case EVENT_TIMEOUT:
      StopTimer();
      // With the handle cleared, OnDnsReply also ignores an answer already posted.
      if (m_lookup) net::CancelAsyncRequest(m_lookup);
      m_lookup = 0;
      TraceEvent("AwaitDNSResult", EventName(event));
      End(event == EVENT_ABORT ? kResultAborted : kResultTimeout);
      return true;
    default:
      return false;
  }
}

bool CPop3::Connect(int) {
  // Results of an earlier run go before anything is sent; the received ids stay, as they were set
  // in Start.
  m_serverUidls->DeleteAll();
  m_serverMessageIds->DeleteAll();
  m_retrieved->DeleteAll();
  m_firstServerUidl.clear();
  m_firstServerMessageId.clear();
  m_sendQueue.clear();
  m_topPassDone = false;
  m_newMails = 0;
  StartTimer();
  // A connection that never comes is ended by the time-out.
  if (Create(0, FD_ALL_EVENTS, m_localAddress.empty() ? nullptr : m_localAddress.c_str()))
    CAsyncSocket::Connect(m_server, m_port);
  PostProgress(kProgressConnecting);
  m_result = kResultNone;
  SwitchTo(&CPop3::AwaitConnection);
  return false;
}

bool CPop3::AwaitConnection(int event) {
  switch (event) {
    case EVENT_CONNECTED:
      StopTimer();
      PostProgress(kProgressGreeting);
      StartTimer();
      SwitchTo(&CPop3::AwaitGreetingMessage);
      return false;
    case EVENT_CONNECTFAILED:
    case EVENT_CLOSED:
      StopTimer();
      End(kResultFailed);
      return true;
    case EVENT_LINE:
    case EVENT_SENDERROR:
      return false;
    default:
      return StandardEnding("AwaitConnection", event);
  }
}

bool CPop3::AwaitGreetingMessage(int event) {
  if (event == EVENT_SENDERROR) return false;
  if (!LineArrived(event)) return StandardEnding("AwaitGreetingMessage", event);
  if (!IsOk(m_currentLine)) {
    // The result is kept in m_result while QUIT is sent, and Exit reports it.
    m_result = kResultFailed;
    SwitchTo(&CPop3::SendQuit);
    return true;
  }
  if (m_apop) {
    const std::string stamp = GetApopStamp(m_currentLine);
    // A greeting without a stamp cannot do APOP; the check ends here and does not fall back to
    // USER and PASS, which would send the password readable.
    if (stamp.empty()) {
      End(kResultApopFailed);
      return true;
    }
    SendMailServer("APOP " + m_user + " " + CMD5().GetMD5String(stamp + m_password));
    PostProgress(kProgressApop);
    StartTimer();
    // The reply to APOP has the meaning of the one to PASS, so both share the state.
    SwitchTo(&CPop3::AwaitPassword);
    return false;
  }
  SendMailServer("USER " + m_user);
  PostProgress(kProgressUser);
  StartTimer();
  SwitchTo(&CPop3::AwaitUser);
  return false;
}

bool CPop3::AwaitUser(int event) {
  if (!LineArrived(event)) return StandardEnding("AwaitUser", event);
  if (!IsOk(m_currentLine)) {
    m_result = kResultFailed;
    SwitchTo(&CPop3::SendQuit);
    return true;
  }
  SendMailServer("PASS " + m_password);
  PostProgress(kProgressPass);
  StartTimer();
  SwitchTo(&CPop3::AwaitPassword);
  return false;
}

bool CPop3::AwaitPassword(int event) {
  if (!LineArrived(event)) return StandardEnding("AwaitPassword", event);
  if (!IsOk(m_currentLine)) {
    m_result = m_apop ? kResultApopFailed : kResultFailed;
    SwitchTo(&CPop3::SendQuit);
    return true;
  }
  SendMailServer("STAT");
  PostProgress(kProgressStat);
  StartTimer();
  SwitchTo(&CPop3::AwaitStat);
  return false;
}

bool CPop3::AwaitStat(int event) {
  if (!LineArrived(event)) return StandardEnding("AwaitStat", event);
  int count = -1;
  if (IsOk(m_currentLine) && ScanStat(m_currentLine, &count) && count >= 0) {
    // An empty mailbox has nothing to list or fetch; message 1, which TryUidl asks for, would not
    // exist.
    if (count == 0) {
      m_total = 0;
      End(kResultDone);
      return true;
    }
    m_total = count;
    m_current = 0;
    PostProgress(kProgressUidlTest);
    SwitchTo(&CPop3::TryUidl);
    return true;
  }
  m_result = kResultFailed;
  SwitchTo(&CPop3::SendQuit);
  return true;
}

bool CPop3::TryUidl(int) {
  // Asking for one message tests the command with a single-line answer, so no listing has to be
  // read past.
  SendMailServer("UIDL 1");
  StartTimer();
  SwitchTo(&CPop3::AwaitTest_UIDLCommand);
  return false;
}

bool CPop3::AwaitTest_UIDLCommand(int event) {
  if (!LineArrived(event)) return StandardEnding("AwaitTest_UIDLCommand", event);
  if (IsOk(m_currentLine)) {
    SendMailServer("UIDL");
    StartTimer();
    SwitchTo(&CPop3::AwaitUIDLResponce);
    return false;
  }
  m_current = 0;
  PostProgress(kProgressTopPass);
  SwitchTo(&CPop3::TopNext);
  return true;
}

bool CPop3::AwaitUIDLResponce(int event) {
  if (!LineArrived(event)) return StandardEnding("AwaitUIDLResponce", event);
  if (IsOk(m_currentLine)) {
    StartTimer();
    SwitchTo(&CPop3::AwaitUIDLListing);
    return false;
  }
  End(kResultFailed);
  return true;
}

bool CPop3::AwaitUIDLListing(int event) {
  if (!LineArrived(event)) return StandardEnding("AwaitUIDLResponce", event);
  if (m_currentLine == ".\r\n") {
    m_current = 0;
    SwitchTo(&CPop3::RetrieveNext);
    return true;
  }
  int number = 0;
  std::string id;
  if (ScanUidlLine(m_currentLine, &number, &id)) {
    AddServerUidl(number, id);
    StartTimer();
    return false;
  }
  // A line that cannot be read would leave a mail without its id, and it could be fetched again;
  // the check ends instead.
  End(kResultFailed);
  return true;
}

bool CPop3::TopNext(int) {
  ++m_current;
  if (m_current > m_total) {
    // Tells RetrieveMail that the headers have been searched already.
    m_topPassDone = true;
    m_current = 0;
    SwitchTo(&CPop3::RetrieveNext);
    return true;
  }
  SendMailServer("TOP " + std::to_string(m_current) + " 0");
  StartTimer();
  SwitchTo(&CPop3::AwaitTopCommandResponce);
  return false;
}

bool CPop3::AwaitTopCommandResponce(int event) {
  if (!LineArrived(event)) return StandardEnding("AwaitTopCommandResponce", event);
  if (IsOk(m_currentLine)) {
    m_inHeader = true;
    StartTimer();
    SwitchTo(&CPop3::AwaitTopListing);
    return false;
  }
  // Only a refusal for the first message means the server lacks TOP; a later one ends the check.
  if (m_current == 1) {
    // No TOP either: every message is retrieved and told apart as it arrives.
    m_current = 0;
    SwitchTo(&CPop3::RetrieveNext);
    return true;
  }
  End(kResultFailed);
  return true;
}

bool CPop3::AwaitTopListing(int event) {
  if (!LineArrived(event)) return StandardEnding("AwaitTopListing", event);
  if (m_currentLine == ".\r\n") {
    SwitchTo(&CPop3::TopNext);
    return true;
  }
  // The empty line ends the header, so a "Message-ID:" quoted in the body is not taken for the
  // mail's own.
  if (m_currentLine == "\r\n") m_inHeader = false;
  if (m_inHeader) {
    const std::string id = GetMessageId(m_currentLine);
    if (!id.empty()) AddServerMessageId(m_current, id);
  }
  StartTimer();
  return false;
}

bool CPop3::RetrieveNext(int) {
  PostProgress(kProgressRetrieving);
  // Each round reports the mails dealt with so far. With 3 mails of which 2 is known: (0, 3) and
  // RETR 1; on return (1, 3), skip 2, (2, 3) and RETR 3; on return (3, 3), then m_current is 4 and
  // QUIT follows. No mail is deleted on the server here, so known ones can turn up again at the
  // next check.
  for (;;) {
    ::PostMessage(m_dialog, UM_POP3_RETRIEVING, static_cast<WPARAM>(m_current), static_cast<LPARAM>(m_total));
    ++m_current;
    if (m_current > m_total) {
      m_result = kResultDone;
      SwitchTo(&CPop3::SendQuit);
      return true;
    }
    if (AlreadyReceived(m_current)) continue;
    SendMailServer("RETR " + std::to_string(m_current));
    StartTimer();
    SwitchTo(&CPop3::AwaitRetrieveResponce);
    return false;
  }
}

bool CPop3::AwaitRetrieveResponce(int event) {
  if (!LineArrived(event)) return StandardEnding("AwaitRetrieveResponce", event);
  bool opened = false;
  if (IsOk(m_currentLine)) {
    // Made in the mail folder, so that storing is a rename on one file system.
    if (std::optional<std::string> made = fsys::MakeUniqueFile(m_tempFolder + "/pop", ".tmp")) {
      CloseTempFile(false);
      m_tempName = *made;
      m_keep = true;
      m_inHeader = true;
      m_tempFile = std::make_unique<CInvertedFile>();
      opened = m_tempFile->Open(m_tempName, CFile::modeCreate | CFile::modeWrite);
      if (!opened) CloseTempFile(true);
    }
  }
  if (!opened) {
    m_result = kResultFailed;
    SwitchTo(&CPop3::SendQuit);
    return true;
  }
  StartTimer();
  SwitchTo(&CPop3::RetrieveMail);
  return false;
}

bool CPop3::RetrieveMail(int event) {
  if (event == EVENT_SENDERROR) return false;
  if (event != EVENT_LINE) {
    // A mail cut off midway must not stay behind as a file; it never reached the retrieved list.
    if (event == EVENT_ABORT || event == EVENT_CLOSED || event == EVENT_TIMEOUT) CloseTempFile(true);
    return StandardEnding("RetrieveMail", event);
  }
  StopTimer();
  Trace(m_currentLine);
  const bool last = m_currentLine == ".\r\n";
  if (m_keep) {
    m_tempBuffer += m_currentLine;
    if (last || m_tempBuffer.size() >= kTempFlushBytes) {
      try {
        m_tempFile->Write(m_tempBuffer.data(), static_cast<UINT>(m_tempBuffer.size()));
        m_tempBuffer.clear();
        // Closed inside the try, so that a failure at the close also counts as a failed mail.
        if (last) m_tempFile->Close();
      } catch (const CFileException&) {
        CloseTempFile(true);
        m_result = kResultFailed;
        SwitchTo(&CPop3::SendQuit);
        return true;
      }
    }
  }
  if (last) {
    m_tempFile.reset();
    if (m_keep) {
      // From here the file belongs to the retrieved list; clearing m_tempName below keeps
      // CloseTempFile from removing it.
      m_retrieved->Add(CPop3Entry{m_current, {}, m_tempName, {}});
      ++m_newMails;
    } else {
      fsys::RemoveFile(m_tempName);
    }
    m_tempName.clear();
    SwitchTo(&CPop3::RetrieveNext);
    return true;
  }
  if (m_currentLine == "\r\n") m_inHeader = false;
  // Also searched after a UIDL listing: a mail with a new UIDL may still have a known Message-ID.
  if (!m_topPassDone && m_inHeader) {
    const std::string id = GetMessageId(m_currentLine);
    if (!id.empty()) {
      AddServerMessageId(m_current, id);
      if (IsReceivedMessageId(id)) {
        // RETR cannot be broken off, so the rest is read and thrown away, and the file goes at the
        // last line.
        m_keep = false;
        m_tempBuffer.clear();
      }
    }
  }
  StartTimer();
  return false;
}

bool CPop3::SendQuit(int) {
  StartTimer();
  SendMailServer("QUIT");
  PostProgress(kProgressQuit);
  SwitchTo(&CPop3::AwaitQuit);
  return false;
}

bool CPop3::AwaitQuit(int event) {
  // Any line will do as the answer, since m_result was set before QUIT was sent.
  if (!LineArrived(event)) return StandardEnding("AwaitQuit", event);
  SwitchTo(&CPop3::Exit);
  return true;
}

bool CPop3::Exit(int) {
  Trace("CPop3::Exit\n");
  StopTimer();
  PostProgress(kProgressDone);
  ::PostMessage(m_dialog, UM_POP3_FINISHED,
                MakePop3Counts(static_cast<unsigned>(m_newMails), static_cast<unsigned>(m_total)),
                static_cast<LPARAM>(m_result));
  // Stop takes over so that nothing after this posts a second finish message.
  SwitchTo(&CPop3::Stop);
  return true;
}

// The last state: later events, such as a late Abort from the stop button, have no effect but a
// trace line.
bool CPop3::Stop(int) {
  Trace("CPop3::Stop\n");
  return false;
}
