#pragma once
// A private dovecot POP3 server for tests and benchmarks: its own configuration,
// passwords and mailboxes in a fresh folder, listening on a free port of
// 127.0.0.1, 127.0.0.2 and 127.0.0.3 (dovecot delays logins from an address after
// a failed login there, so negative logins use the other addresses). It runs as
// root (services as the dovecot users) and as a normal user (everything as that
// user). Starting takes a moment and stopping about 2.5 s, so a test run starts
// one and its test processes attach to it through a state file.
#include <memory>
#include <string>

namespace lumitest {

class DovecotServer {
 public:
  // Starts a new server, on a free port or on the given one; nullptr with the
  // reason in *error when it cannot.
  static std::unique_ptr<DovecotServer> Start(std::string* error, int port = 0);
  // The server that a state file describes (written by WriteState).
  static std::unique_ptr<DovecotServer> Attach(const std::string& stateFile, std::string* error);
  ~DovecotServer();

  bool WriteState(const std::string& stateFile) const;
  // Stops the server and removes its folder. A server attached to is left running
  // unless this is called.
  void Stop();
  // Leaves the server running when this object goes (for a later Attach).
  void KeepRunning() { m_owned = false; }

  int Port() const { return m_port; }
  // The last lines of the server's log, for failure messages.
  std::string LogTail(std::size_t lines = 15) const;
  const std::string& Dir() const { return m_dir; }

  // A new mailbox with a name made from prefix, unique in the server; its name.
  std::string AddUser(const std::string& prefix, const std::string& password);
  // Puts a mail (lines ending in LF or CR LF) into the user's mailbox.
  void Deliver(const std::string& user, const std::string& mail);
  // What the server sends after the status line of "RETR n", through a plain
  // connection of our own; empty on failure.
  std::string RawRetr(const std::string& user, const std::string& password, int n);

 private:
  DovecotServer() = default;
  void OwnForMail(const std::string& path) const;

  std::string m_dir;
  int m_port = 0;
  int m_mailUid = -1, m_mailGid = -1;
  bool m_owned = false;  // started here: stopped when destroyed
};

}  // namespace lumitest
