#pragma once
// A POP3 server of our own on loopback that speaks as it is told, for the faults
// that real servers do not show. It serves one mailbox; every command it receives
// is recorded.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/platform/net/LoopbackPeer.h"

namespace lumitest {

struct ScriptedMail {
  std::string wire;  // the lines sent after RETR's status line, without the closing ".\r\n"
  std::string uidl;
};

struct Pop3Script {
  std::string greeting = "+OK ready <1896.697170952@peer.example>\r\n";
  std::string user = "taro";
  std::string password = "secret";
  std::vector<ScriptedMail> mails;
  bool uidl = true;
  bool top = true;
  int topFailsAt = 0;       // the message whose TOP is answered negatively
  std::string statReply;    // in place of "+OK <count> <size>"
  std::string uidlListing;  // in place of the listing after "+OK\r\n"
  int silentInMail = 0;     // this mail is cut off in the middle and the server falls silent
  int closeInMail = 0;      // this mail is cut off in the middle by a close
  bool closeInsteadOfQuitReply = false;
  std::size_t writeSize = 0;  // > 0: every reply goes out in writes of this size
  int retrLinePauseMs = 0;    // > 0: the lines of a mail come one at a time, with pauses
};

class ScriptedPop3Server {
 public:
  explicit ScriptedPop3Server(Pop3Script script);
  int Port() const { return m_peer->Port(); }
  std::vector<std::string> Commands() const;
  int Connections() const { return m_peer->Connections(); }
  // The commands that start with a word, e.g. "RETR".
  std::vector<std::string> CommandsStartingWith(const std::string& word) const;

 private:
  void Serve(PeerConnection& c);
  bool Reply(PeerConnection& c, const std::string& text);

  Pop3Script m_script;
  mutable std::mutex m_mutex;
  std::vector<std::string> m_commands;
  std::unique_ptr<LoopbackPeer> m_peer;
};

}  // namespace lumitest
