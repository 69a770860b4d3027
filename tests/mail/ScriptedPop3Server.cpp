/*
 * Plays the server side of a POP3 session from a Pop3Script. The peer hands each connection to
 * Serve, which sends the greeting, then reads a command, records it and answers as the script says
 * until QUIT, a scripted cut or the end of the input. Replies go through Reply, which can split
 * them into small writes. The recorded commands are shared with the test's thread under a mutex,
 * while the script is not changed after construction.
 */
#include "tests/mail/ScriptedPop3Server.h"

#include <cstdlib>

#include "mail/Md5.h"

namespace lumitest {

ScriptedPop3Server::ScriptedPop3Server(Pop3Script script) : m_script(std::move(script)) {
  // Created last, when the script is in place, because Serve reads it. Being the last member, the
  // peer is also destroyed before the data that Serve uses.
  m_peer = std::make_unique<LoopbackPeer>([this](PeerConnection& c) { Serve(c); });
}

std::vector<std::string> ScriptedPop3Server::Commands() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_commands;
}

std::vector<std::string> ScriptedPop3Server::CommandsStartingWith(const std::string& word) const {
  std::vector<std::string> out;
  // Loops over the copy that Commands returns, so the lock is not held here.
  for (const auto& c : Commands())
    if (c.compare(0, word.size(), word) == 0) out.push_back(c);
  return out;
}

bool ScriptedPop3Server::Reply(PeerConnection& c, const std::string& text) {
  if (m_script.writeSize == 0) return c.Send(text);
  // With a size of 7, "+OK bye\r\n" goes out as "+OK bye" and "\r\n".
  for (std::size_t at = 0; at < text.size(); at += m_script.writeSize) {
    if (!c.Send(text.substr(at, m_script.writeSize))) return false;
    c.Pause(1);  // so that the pieces arrive as receives of their own
  }
  return true;
}

void ScriptedPop3Server::Serve(PeerConnection& c) {
  const auto& s = m_script;
  if (!Reply(c, s.greeting)) return;
  std::string line;
  std::string user;
  while (c.ReadLine(&line)) {
    {
      // Recorded before the answer, so a client that has the reply can rely on the command being
      // listed. The lock ends with this block and is not held during pauses.
      std::lock_guard<std::mutex> lock(m_mutex);
      m_commands.push_back(line);
    }
    const std::string verb = line.substr(0, line.find(' '));
    const std::string arg = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
    // A missing or non-numeric argument gives 0, which is no message number, so exists becomes
    // false.
    const int n = std::atoi(arg.c_str());
    const bool exists = n >= 1 && n <= static_cast<int>(s.mails.size());
    if (verb == "USER") {
      user = arg;
      Reply(c, "+OK\r\n");
    } else if (verb == "PASS") {
      Reply(c, user == s.user && arg == s.password ? "+OK logged in\r\n" : "-ERR wrong\r\n");
    } else if (verb == "APOP") {
      // Cuts the stamp from the first "<" to the last ">", as the client does. The greeting must
      // contain a "<" when APOP is used.
      const std::string open = s.greeting.substr(s.greeting.find('<'));
      const std::string stamp = open.substr(0, open.rfind('>') + 1);
      const std::string expected = s.user + " " + CMD5().GetMD5String(stamp + s.password);
      Reply(c, arg == expected ? "+OK logged in\r\n" : "-ERR wrong\r\n");
    } else if (verb == "STAT") {
      std::size_t size = 0;
      for (const auto& m : s.mails) size += m.wire.size();
      Reply(c, !s.statReply.empty() ? s.statReply
                                    : "+OK " + std::to_string(s.mails.size()) + " " + std::to_string(size) + "\r\n");
    } else if (verb == "UIDL" && !s.uidl) {
      Reply(c, "-ERR no UIDL\r\n");
    } else if (verb == "UIDL" && !arg.empty()) {
      Reply(c, exists ? "+OK " + std::to_string(n) + " " + s.mails[n - 1].uidl + "\r\n" : "-ERR no such message\r\n");
    } else if (verb == "UIDL") {
      std::string listing = "+OK\r\n";
      if (!s.uidlListing.empty()) {
        listing += s.uidlListing;
      } else {
        for (std::size_t i = 0; i < s.mails.size(); ++i)
          listing += std::to_string(i + 1) + " " + s.mails[i].uidl + "\r\n";
      }
      Reply(c, listing + ".\r\n");
    } else if (verb == "TOP") {
      // Message numbers start at 1, so the default 0 of topFailsAt, silentInMail and closeInMail
      // matches no mail.
      if (!s.top || !exists || n == s.topFailsAt) {
        Reply(c, "-ERR no TOP\r\n");
        continue;
      }
      const std::string& wire = s.mails[n - 1].wire;
      const std::size_t end = wire.find("\r\n\r\n");
      // The 4 keeps the blank line that ends the headers.
      Reply(c, "+OK\r\n" + (end == std::string::npos ? wire : wire.substr(0, end + 4)) + ".\r\n");
    } else if (verb == "RETR") {
      if (!exists) {
        Reply(c, "-ERR no such message\r\n");
        continue;
      }
      const std::string& wire = s.mails[n - 1].wire;
      if (n == s.silentInMail || n == s.closeInMail) {
        // Half of the mail without the closing dot line, so the client cannot take it for
        // complete.
        Reply(c, "+OK\r\n" + wire.substr(0, wire.size() / 2));
        if (n == s.closeInMail) {
          c.Close();
          return;
        }
        c.Pause(60000);  // silent until the test ends
        return;
      }
      if (s.retrLinePauseMs > 0) {
        Reply(c, "+OK\r\n");
        for (std::size_t at = 0; at < wire.size();) {
          // Steps past the CRLF, which has to end every line of the mail.
          const std::size_t end = wire.find("\r\n", at) + 2;
          c.Pause(s.retrLinePauseMs);
          Reply(c, wire.substr(at, end - at));
          at = end;
        }
        Reply(c, ".\r\n");
        continue;
      }
      // The text goes out unchanged, so a script must double leading dots itself.
      Reply(c, "+OK " + std::to_string(wire.size()) + " octets\r\n" + wire + ".\r\n");
    } else if (verb == "QUIT") {
      if (s.closeInsteadOfQuitReply) {
        c.Close();
        return;
      }
      Reply(c, "+OK bye\r\n");
      c.Close();
      return;
    } else {
      Reply(c, "-ERR unknown command\r\n");
    }
  }
}

}  // namespace lumitest
