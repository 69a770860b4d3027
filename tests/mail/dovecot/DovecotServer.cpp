/*
 * Runs a dovecot daemon out of a temporary folder and reaches it through loopback sockets and the
 * files in that folder. Start writes the configuration, launches the daemon and polls until a POP3
 * greeting comes; WriteState and Attach pass the folder, port and mail ids on to another process.
 * AddUser has to come before Deliver and RawRetr for the same user, as it makes the mailbox
 * folders and the password file they depend on. Stop finds the daemon by the pid file in the
 * folder, so it works on an attached object too, while m_owned decides whether the destructor
 * calls it.
 */
#include "tests/mail/dovecot/DovecotServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace lumitest {
namespace {

// A file that cannot be opened reads as empty text. Stop and Attach build on that: a missing pid
// file becomes pid 0, and a missing state file fails at its first field.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool WriteAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

std::string FindDovecot() {
  for (const char* p : {"/usr/sbin/dovecot", "/usr/local/sbin/dovecot"})
    if (::access(p, X_OK) == 0) return p;
  return {};
}

// Binding to port 0 lets the kernel choose, and getsockname reads the choice back. The port is
// free again once the socket closes, so another process can take it before dovecot does; Start
// therefore makes several attempts.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// A plain blocking POP3 conversation of our own.
class RawPop3 {
 public:
  bool Open(const char* address, int port, int timeoutMs) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The timeout is split into seconds and microseconds: 2500 ms gives 2 and 500000. When it runs
    // out recv fails, so a silent server makes Line return false instead of hanging the test.
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, address, &a.sin_addr);
    return ::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~RawPop3() {
    if (m_fd >= 0) ::close(m_fd);
  }
  // Hands out one line with its CR LF and keeps what was received beyond it for the next call:
  // from "+OK" CR LF "ab" it returns the first five bytes and leaves "ab" in m_buf.
  bool Line(std::string* line) {
    for (;;) {
      const std::size_t e = m_buf.find("\r\n");
      if (e != std::string::npos) {
        *line = m_buf.substr(0, e + 2);
        m_buf.erase(0, e + 2);
        return true;
      }
      char chunk[8192];
      const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      m_buf.append(chunk, static_cast<std::size_t>(n));
    }
  }
  // Reads just the status line; the body of a multi-line reply is left for further calls of Line.
  // MSG_NOSIGNAL turns a connection closed by the server into a false result, where SIGPIPE would
  // end the test process.
  bool Command(const std::string& c, std::string* reply) {
    const std::string text = c + "\r\n";
    if (::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) return false;
    return Line(reply);
  }

 private:
  int m_fd = -1;
  std::string m_buf;
};

bool Greets(int port) {
  RawPop3 c;
  std::string line;
  return c.Open("127.0.0.1", port, 2000) && c.Line(&line) && line.rfind("+OK", 0) == 0;
}

std::string Config(const std::string& dir, int port, bool root, int mailUid, int mailGid) {
  std::string internalUser, internalGroup, loginUser;
  if (root) {
    internalUser = "dovecot";
    internalGroup = "dovecot";
    loginUser = "dovenull";
  } else {
    // Without root dovecot cannot switch to other users, so each role is given to the user running
    // the test.
    internalUser = loginUser = getpwuid(::geteuid())->pw_name;
    internalGroup = getgrgid(::getegid())->gr_name;
  }
  std::ostringstream c;
  // Run files, state and log all go below dir, so servers in different folders do not share them;
  // Stop looks for master.pid in the run folder. Dovecot replaces %u with the user name, which
  // leads to the same users and mail paths that AddUser creates.
  c << "base_dir = " << dir << "/run\n"
    << "state_dir = " << dir << "/state\n"
    << "instance_name = lumitest-" << port << "\n"
    << "log_path = " << dir << "/dovecot.log\n"
    << "protocols = pop3\n"
    << "listen = 127.0.0.1, 127.0.0.2, 127.0.0.3\n"
    << "ssl = no\n"
    << "disable_plaintext_auth = no\n"
    << "auth_mechanisms = plain apop\n"
    << "default_internal_user = " << internalUser << "\n"
    << "default_internal_group = " << internalGroup << "\n"
    << "default_login_user = " << loginUser << "\n"
    << "first_valid_uid = " << mailUid << "\n"
    << "first_valid_gid = " << mailGid << "\n"
    << "mail_location = maildir:" << dir
    << "/mail/%u\n"
    // One password file per user: a file that grows while the server runs may be
    // read again only a second later, after a login of a new user has failed.
    << "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN username_format=%u " << dir << "/users/%u\n}\n"
    << "userdb {\n  driver = static\n  args = uid=" << mailUid << " gid=" << mailGid << " home=" << dir
    << "/mail/%u\n}\n"
    << "service pop3-login {\n  chroot =\n  inet_listener pop3 {\n    port = " << port << "\n  }\n}\n"
    << "service anvil {\n  chroot =\n}\n";
  return c.str();
}

// Waits for the launching process, which exits once the daemon is in the background. A result of 0
// thus means launched, not yet ready for logins; 127 means that exec failed and -1 that a signal
// ended the process.
int RunDovecot(const std::string& binary, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::vector<std::string> all{binary};
  all.insert(all.end(), args.begin(), args.end());
  // These pointers refer into the strings of all, which must stay unchanged until execv has used
  // them.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    // The server stays behind as a daemon: it must not hold the caller's output open.
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::unique_ptr<DovecotServer> DovecotServer::Start(std::string* error, int port) {
  const std::string binary = FindDovecot();
  if (binary.empty()) {
    *error = "dovecot is not installed (Debian package dovecot-pop3d)";
    return nullptr;
  }
  const bool root = ::geteuid() == 0;
  int uid = static_cast<int>(::geteuid()), gid = static_cast<int>(::getegid());
  if (root) {
    // Mail processes may not run as root: the mailboxes belong to the dovecot user.
    const passwd* pw = getpwnam("dovecot");
    if (!pw) {
      *error = "the user dovecot is missing";
      return nullptr;
    }
    uid = static_cast<int>(pw->pw_uid);
    gid = static_cast<int>(pw->pw_gid);
    if (!getpwnam("dovenull")) {
      *error = "the user dovenull is missing";
      return nullptr;
    }
  }
  // As root the folder must be reachable by the dovecot user, which a private
  // TMPDIR may not be.
  const char* tmp = root ? nullptr : std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumi-dovecot-XXXXXX";
  // mkdtemp replaces the X characters in place, so pattern holds the real folder name afterwards.
  if (!::mkdtemp(pattern.data())) {
    *error = "cannot make a folder for dovecot";
    return nullptr;
  }
  std::unique_ptr<DovecotServer> s(new DovecotServer());
  s->m_dir = pattern;
  s->m_mailUid = uid;
  s->m_mailGid = gid;
  // From here on the destructor cleans up the folder, even when a later step throws.
  s->m_owned = true;
  ::chmod(s->m_dir.c_str(), root ? 0755 : 0700);  // the mail user must reach its mailboxes
  fs::create_directories(s->m_dir + "/mail");
  fs::create_directories(s->m_dir + "/run");
  fs::create_directories(s->m_dir + "/state");
  s->OwnForMail(s->m_dir + "/mail");
  fs::create_directories(s->m_dir + "/users");

  // A given port gets one attempt, since trying others would break the caller's choice.
  for (int attempt = 0; attempt < (port > 0 ? 1 : 5); ++attempt) {
    s->m_port = port > 0 ? port : FreePort();
    const std::string conf = s->m_dir + "/dovecot.conf";
    WriteAll(conf, Config(s->m_dir, s->m_port, root, uid, gid));
    if (RunDovecot(binary, {"-c", conf}) != 0) continue;
    // Up to 100 pauses of 50 ms give the daemon about 5 s, plus the time the connection attempts
    // take.
    for (int i = 0; i < 100; ++i) {
      if (Greets(s->m_port)) return s;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    s->Stop();
    s->m_owned = true;
    fs::create_directories(s->m_dir + "/mail");
  }
  *error = "dovecot did not start; its log: " + ReadAll(s->m_dir + "/dovecot.log");
  s->Stop();
  return nullptr;
}

// Reads folder, port, uid and gid in the order WriteState puts them. Blanks separate the fields,
// so the folder path must not contain one. The folder check rejects the state file of a server
// that was stopped, because Stop removes the folder. m_owned stays false.
std::unique_ptr<DovecotServer> DovecotServer::Attach(const std::string& stateFile, std::string* error) {
  std::istringstream in(ReadAll(stateFile));
  std::unique_ptr<DovecotServer> s(new DovecotServer());
  if (!(in >> s->m_dir >> s->m_port >> s->m_mailUid >> s->m_mailGid) || !fs::exists(s->m_dir)) {
    *error = "no dovecot described by " + stateFile;
    return nullptr;
  }
  return s;
}

DovecotServer::~DovecotServer() {
  if (m_owned) Stop();
}

std::string DovecotServer::LogTail(std::size_t lines) const {
  const std::string log = ReadAll(m_dir + "/dovecot.log");
  std::size_t at = log.size();
  // It takes one step more than lines because the first one finds the newline that ends the last
  // line. With three lines a, b, c and lines = 2, the steps stop at the newline after a, and b and
  // c are returned.
  for (std::size_t n = 0; n <= lines && at > 0; ++n) at = log.rfind('\n', at - 1);
  return at == std::string::npos ? log : log.substr(at + 1);
}

bool DovecotServer::WriteState(const std::string& stateFile) const {
  return WriteAll(stateFile, m_dir + "\n" + std::to_string(m_port) + "\n" + std::to_string(m_mailUid) + "\n" +
                                 std::to_string(m_mailGid) + "\n");
}

void DovecotServer::Stop() {
  // Cleared first, so that the destructor does not stop the server a second time.
  m_owned = false;
  if (m_dir.empty()) return;
  const pid_t pid = static_cast<pid_t>(std::atol(ReadAll(m_dir + "/run/master.pid").c_str()));
  // The test for a positive pid matters: kill with 0 or a negative number would signal a whole
  // group of processes.
  if (pid > 0 && ::kill(pid, SIGTERM) == 0) {
    // Signal 0 only asks whether the process still exists. The folder is removed after it has
    // gone, or after 300 pauses of 50 ms, about 15 s.
    for (int i = 0; i < 300 && ::kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::error_code ec;
  // The overload with an error code does not throw on filesystem errors, which matters when the
  // destructor is the caller.
  fs::remove_all(m_dir, ec);
}

// Without root the files already belong to the user dovecot runs as, so there is nothing to
// change. lchown changes a symbolic link itself and not its target.
void DovecotServer::OwnForMail(const std::string& path) const {
  if (::geteuid() != 0) return;
  if (::chown(path.c_str(), static_cast<uid_t>(m_mailUid), static_cast<gid_t>(m_mailGid)) != 0) return;
  if (fs::is_directory(path)) {
    for (const auto& e : fs::recursive_directory_iterator(path))
      if (::lchown(e.path().c_str(), static_cast<uid_t>(m_mailUid), static_cast<gid_t>(m_mailGid)) != 0) return;
  }
}

std::string DovecotServer::AddUser(const std::string& prefix, const std::string& password) {
  static std::atomic<int> counter{0};
  // The pid keeps apart the test processes that share one server, the counter the calls within a
  // process: prefix "a", pid 123 and the fourth call give "a123x4". The x prevents pid 12 with
  // count 3 from meeting pid 1 with count 23.
  const std::string user = prefix + std::to_string(::getpid()) + "x" + std::to_string(++counter);
  const std::string home = m_dir + "/mail/" + user;
  for (const char* sub : {"/cur", "/new", "/tmp"}) fs::create_directories(home + sub);
  OwnForMail(home);
  const std::string file = m_dir + "/users/" + user;
  // Written under another name, made readable and then renamed within the folder, so a login finds
  // either no password file or a complete one.
  WriteAll(file + ".new", user + ":{PLAIN}" + password + "\n");
  ::chmod((file + ".new").c_str(), 0644);
  fs::rename(file + ".new", file);
  return user;
}

void DovecotServer::Deliver(const std::string& user, const std::string& mail) {
  static std::atomic<int> counter{0};
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const std::string name = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count()) + ".P" +
                           std::to_string(::getpid()) + "Q" + std::to_string(++counter) + ".lumitest";
  const std::string home = m_dir + "/mail/" + user;
  // Maildir delivery: the mail is written in tmp and given its owner there, and the rename into
  // new makes it visible in one step. A server listing the mailbox does not meet a half-written
  // mail. The folders must exist already.
  WriteAll(home + "/tmp/" + name, mail);
  OwnForMail(home + "/tmp/" + name);
  fs::rename(home + "/tmp/" + name, home + "/new/" + name);
}

std::string DovecotServer::RawRetr(const std::string& user, const std::string& password, int n) {
  RawPop3 c;
  std::string line;
  if (!c.Open("127.0.0.1", m_port, 10000) || !c.Line(&line)) return {};
  // Line holds the reply to PASS when it is tested; a refused USER shows up there as well. The
  // greeting was read before, otherwise each reply would be taken for the one after it.
  if (!c.Command("USER " + user, &line) || !c.Command("PASS " + password, &line) || line.rfind("+OK", 0) != 0)
    return {};
  if (!c.Command("RETR " + std::to_string(n), &line) || line.rfind("+OK", 0) != 0) return {};
  std::string mail;
  // Lines are collected as they arrive, including the closing "." line and any doubled leading
  // dots, so a caller must expect both.
  while (c.Line(&line)) {
    mail += line;
    if (line == ".\r\n") break;
  }
  c.Command("QUIT", &line);
  return mail;
}

}  // namespace lumitest
