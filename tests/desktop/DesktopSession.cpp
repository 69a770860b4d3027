/*
 * Builds a private X desktop from child processes and takes it down again, possibly from another
 * process. Start makes a temporary folder, then brings up display, bus, window manager and tray
 * host in that order, because the environment given to a child holds the display and bus address
 * found so far. Spawn forks a part and records its pid; a ready pipe, an X selection or a bus
 * property then tells when it serves. WriteState and Attach pass the folder, addresses and pids on
 * through a state file. Stop checks each pid against the folder before it signals.
 */
#include "tests/desktop/DesktopSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/support/TestEnv.h"

extern char** environ;

namespace fs = std::filesystem;

namespace lumitest {
namespace {

// Each wait gets this limit for itself: the four parts of a default desktop can take about 80 s
// together before Start gives up.
constexpr auto kStartLimit = std::chrono::seconds(20);
constexpr auto kStopLimit = std::chrono::seconds(5);
constexpr auto kPollStep = std::chrono::milliseconds(20);

// A line that a part prints on its ready pipe once it serves (Xvfb its display
// number, dbus-daemon its address); empty when it ends or the limit passes first.
std::string ReadReadyLine(int fd) {
  std::string text;
  // One deadline for the whole line, so a part that writes in small pieces cannot stretch the
  // wait.
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  while (text.find('\n') == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {};
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
    char chunk[256];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    // End of file means that the part ended or closed the pipe; a line without its newline is
    // dropped.
    if (n <= 0) return {};
    text.append(chunk, static_cast<std::size_t>(n));
  }
  return text.substr(0, text.find('\n'));
}

// The process name of a pid, empty when there is none (or only its zombie).
std::string ProcessName(int pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // For "1234 (Xvfb) S 1 ..." the brackets are at 5 and 10, so the name is "Xvfb" and the state
  // letter is at 12. The closing bracket is searched from the end because a name may hold brackets
  // itself.
  const std::size_t open = stat.find('('), close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close + 2 >= stat.size()) return {};
  if (stat[close + 2] == 'Z') return {};
  return stat.substr(open + 1, close - open - 1);
}

bool Running(int pid) {
  // Reaps it when it is our own child; a part left by an earlier run is not.
  ::waitpid(pid, nullptr, WNOHANG);
  return !ProcessName(pid).empty();
}

// Whether the pid is still the part that was started: a pid in a state file left
// by a run that was cut off may belong to something else by now, even to a
// program of the same name. Every part has the desktop's folder in its
// environment.
bool IsPart(const std::string& name, int pid, const std::string& dir) {
  // The kernel keeps 15 characters of a process name, so "status-notifier-watcher" shows up as
  // "status-notifier".
  if (pid <= 0 || ProcessName(pid) != name.substr(0, 15)) return false;
  // Entries in environ end with a NUL. The one put in front lets the first entry match like the
  // others, and the NULs around the searched text make it match a whole entry, not part of a
  // longer one.
  const std::string env = '\0' + ReadFile("/proc/" + std::to_string(pid) + "/environ");
  return env.find('\0' + ("XDG_CONFIG_HOME=" + dir + "/config") + '\0') != std::string::npos;
}

void StopPart(const std::string& name, int pid, const std::string& dir) {
  if (!IsPart(name, pid, dir)) return;
  ::kill(pid, SIGTERM);
  // SIGTERM gives the part kStopLimit to end by itself; SIGKILL follows only after that.
  const auto deadline = std::chrono::steady_clock::now() + kStopLimit;
  while (Running(pid) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(kPollStep);
  if (Running(pid)) {
    ::kill(pid, SIGKILL);
    while (Running(pid)) std::this_thread::sleep_for(kPollStep);
  }
}

// With unix:dir the daemon picks a socket name of its own inside the folder, so the address is
// known only from what it prints, and the socket goes when the folder is removed.
std::string BusConfig(const std::string& dir) {
  // The session bus of a login without its service directories: a client that
  // asks for a service (the accessibility bus, a status notifier watcher) finds
  // none unless a test starts it.
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>session</type>\n"
         "  <listen>unix:dir=" +
         dir +
         "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "    <allow own=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
}

}  // namespace

std::unique_ptr<DesktopSession> DesktopSession::Start(const Options& options, std::string* error) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumi-desktop-XXXXXX";
  // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
  if (!::mkdtemp(pattern.data())) {
    *error = "cannot make a folder for the desktop";
    return nullptr;
  }
  std::unique_ptr<DesktopSession> s(new DesktopSession());
  s->m_dir = pattern;
  // From here on each early return destroys s, which stops the parts started so far and removes
  // the folder. The log texts in *error are therefore read before the return.
  s->m_owned = true;
  // The window manager and the tray read their settings from here, never from
  // the user's own folders.
  for (const char* sub : {"/config", "/cache", "/data"}) fs::create_directories(s->m_dir + sub);

  int ready = -1;
  // Descriptor 3 is where Launch puts the ready pipe. Xvfb chooses a free display itself and
  // writes its number there. Without -noreset the server would reset whenever its last client
  // leaves, as the short connections of SelectionOwned do.
  if (!s->Spawn("Xvfb", {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                &ready, error))
    return nullptr;
  const std::string number = ReadReadyLine(ready);
  ::close(ready);
  if (number.empty()) {
    *error = "Xvfb gave no display; its log: " + s->LogOf("Xvfb");
    return nullptr;
  }
  s->m_display = ":" + number;

  WriteFile(s->m_dir + "/bus.conf", BusConfig(s->m_dir));
  // --nofork keeps the daemon under the pid that Spawn recorded; a daemon that forked away could
  // not be found by Stop.
  if (!s->Spawn(
          "dbus-daemon",
          {"dbus-daemon", "--config-file=" + s->m_dir + "/bus.conf", "--nofork", "--nosyslog", "--print-address=3"},
          &ready, error))
    return nullptr;
  s->m_bus = ReadReadyLine(ready);
  ::close(ready);
  if (s->m_bus.empty()) {
    *error = "dbus-daemon gave no address; its log: " + s->LogOf("dbus-daemon");
    return nullptr;
  }

  if (options.windowManager) {
    if (!s->Spawn("openbox", {"openbox", "--sm-disable"}, nullptr, error) ||
        !s->WaitForSelection(s->m_parts.back(), "WM_S0", error))
      return nullptr;
  }
  // Both tray hosts may be asked for; TrayKind then names the one started last, "sni".
  if (options.tray && !s->StartTray(error)) return nullptr;
  if (options.sniHost && !s->StartSniHost(error)) return nullptr;
  return s;
}

bool DesktopSession::StartSniHost(std::string* error) {
  // The watcher first and on its own: the tray's built-in one may not serve yet
  // when the tray's host registers with it, and the tray then ends.
  if (!Spawn("status-notifier-watcher", {"status-notifier-watcher"}, nullptr, error) ||
      !WaitForWatcher(m_parts.back(), "boolean", "no status notifier watcher", error))
    return false;
  // The first wait took any "boolean" answer, since "boolean false" already shows that the watcher
  // serves. This one needs "boolean true", which comes once the host has registered.
  if (!Spawn("gtk-sni-tray-standalone", {"gtk-sni-tray-standalone", "--bottom", "--end"}, nullptr, error) ||
      !WaitForWatcher(m_parts.back(), "boolean true", "no status notifier host", error))
    return false;
  m_tray = "sni";
  return true;
}

bool DesktopSession::StartTray(std::string* error) {
  if (!Spawn("trayer",
             {"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "24",
              "--SetDockType", "true", "--SetPartialStrut", "true", "--transparent", "false"},
             nullptr, error) ||
      !WaitForSelection(m_parts.back(), "_NET_SYSTEM_TRAY_S0", error))
    return false;
  // Set only when the tray holds the selection. After a failure the kind stays as it was, but the
  // process is in m_parts and Stop still ends it.
  m_tray = "xembed";
  return true;
}

std::vector<std::string> DesktopSession::ChildEnvironment() const {
  // The inherited values are dropped, not just followed by new ones, because a lookup commonly
  // takes the first of two equal names. WAYLAND_DISPLAY gets no replacement, so that toolkits turn
  // to the X display.
  const auto replaced = [](const std::string& v) {
    for (const char* prefix : {"DISPLAY=", "DBUS_SESSION_BUS_ADDRESS=", "XDG_CONFIG_HOME=", "XDG_CACHE_HOME=",
                               "XDG_DATA_HOME=", "WAYLAND_DISPLAY="})
      if (v.rfind(prefix, 0) == 0) return true;
    return false;
  };
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (!replaced(*e)) env.push_back(*e);
  // Still empty while Xvfb itself is started, as m_bus is until the bus has printed its address.
  if (!m_display.empty()) env.push_back("DISPLAY=" + m_display);
  if (!m_bus.empty()) env.push_back("DBUS_SESSION_BUS_ADDRESS=" + m_bus);
  // IsPart recognizes a part by exactly this entry; a change here must be made there too.
  env.push_back("XDG_CONFIG_HOME=" + m_dir + "/config");
  env.push_back("XDG_CACHE_HOME=" + m_dir + "/cache");
  env.push_back("XDG_DATA_HOME=" + m_dir + "/data");
  return env;
}

int DesktopSession::Launch(const std::vector<std::string>& argv, int output, int readyFd) const {
  // Everything the child needs is made before the fork.
  std::vector<std::string> env = ChildEnvironment(), argCopy = argv;
  // These arrays point into env and argCopy, which must stay unchanged until the exec, and end
  // with the null pointer that execvpe requires.
  std::vector<char*> envp, args;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (auto& a : argCopy) args.push_back(a.data());
  args.push_back(nullptr);
  const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Its own session: a part outlives the fixture step that starts it and holds
    // none of the test runner's output open.
    ::setsid();
    ::dup2(null, 0);
    ::dup2(output, 1);
    ::dup2(output, 2);
    if (readyFd >= 0) ::dup2(readyFd, 3);
    ::execvpe(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ::close(null);
  // A pid shows only that the fork worked. If the program cannot be run the child exits with 127,
  // which callers notice as an empty ready line or a part that is no longer running.
  return static_cast<int>(pid);
}

bool DesktopSession::Spawn(const std::string& name, const std::vector<std::string>& argv, int* readyFd,
                           std::string* error) {
  int pipeFds[2] = {-1, -1};
  if (readyFd && ::pipe2(pipeFds, O_CLOEXEC) != 0) {
    *error = "cannot make a pipe for " + name;
    return false;
  }
  const int log = ::open((m_dir + "/" + name + ".log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int pid = Launch(argv, log, pipeFds[1]);
  ::close(log);
  // The parent's writing end has to go: while it is open, a part that dies gives no end of file
  // and ReadReadyLine would wait out its whole limit. The caller closes the reading end.
  if (readyFd) {
    ::close(pipeFds[1]);
    *readyFd = pipeFds[0];
  }
  if (pid < 0) {
    if (readyFd) ::close(pipeFds[0]);
    *error = "cannot start " + name;
    return false;
  }
  // Recorded before the part is known to serve, so that one that hangs during its start is stopped
  // as well.
  m_parts.push_back({name, pid});
  return true;
}

std::string DesktopSession::Output(const std::vector<std::string>& argv) const {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  const int pid = Launch(argv, pipeFds[1], -1);
  ::close(pipeFds[1]);
  std::string text;
  char chunk[4096];
  // Reads until the command and whatever inherited its output have closed the pipe; stderr is in
  // the text too. The waitpid below then reaps the child.
  for (ssize_t n; pid > 0 && (n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;)
    text.append(chunk, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  if (pid > 0) ::waitpid(pid, nullptr, 0);
  return text;
}

bool DesktopSession::WaitForWatcher(const Part& part, const char* answer, const char* missing,
                                    std::string* error) const {
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  // A part that has ended stops the wait at once instead of using up the limit.
  while (Running(part.pid) && std::chrono::steady_clock::now() < deadline) {
    const std::string reply =
        Output({"dbus-send", "--session", "--print-reply", "--reply-timeout=2000",
                "--dest=org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties.Get",
                "string:org.kde.StatusNotifierWatcher", "string:IsStatusNotifierHostRegistered"});
    if (reply.find(answer) != std::string::npos) return true;
    // Five steps, 100 ms, because each try starts a dbus-send process.
    std::this_thread::sleep_for(kPollStep * 5);
  }
  *error = part.name + ": " + missing + " on the bus; its log: " + LogOf(part.name);
  return false;
}

bool SelectionOwned(const std::string& display, const char* selection) {
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  bool owned = false;
  // xcb_connect returns a connection object even when it fails, so the error is asked for
  // separately and xcb_disconnect is called in both cases.
  if (!xcb_connection_has_error(c)) {
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(selection)), selection), nullptr);
    xcb_get_selection_owner_reply_t* owner =
        atom ? xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr) : nullptr;
    owned = owner && owner->owner != XCB_NONE;
    // Replies belong to the caller, and free accepts the null of a request that failed.
    std::free(owner);
    std::free(atom);
  }
  xcb_disconnect(c);
  return owned;
}

bool DesktopSession::WaitForSelection(const Part& part, const char* selection, std::string* error) const {
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  while (Running(part.pid) && std::chrono::steady_clock::now() < deadline) {
    if (SelectionOwned(m_display, selection)) return true;
    std::this_thread::sleep_for(kPollStep);
  }
  *error = part.name + " did not take " + selection + " on " + m_display + "; its log: " + LogOf(part.name);
  return false;
}

std::string DesktopSession::LogOf(const std::string& name) const { return ReadFile(m_dir + "/" + name + ".log"); }

std::unique_ptr<DesktopSession> DesktopSession::Attach(const std::string& stateFile, std::string* error) {
  DesktopState state;
  // Only the folder is required; other missing entries read as empty strings.
  if (!ReadDesktopState(stateFile, &state) || !state.count("DESKTOP_DIR")) {
    *error = "no desktop described by " + stateFile;
    return nullptr;
  }
  // m_owned stays false, so an attached session leaves the desktop running when it goes; only an
  // explicit Stop ends it.
  std::unique_ptr<DesktopSession> s(new DesktopSession());
  s->m_dir = state["DESKTOP_DIR"];
  s->m_display = state["DISPLAY"];
  s->m_bus = state["DBUS_SESSION_BUS_ADDRESS"];
  s->m_tray = state["TRAY"];
  std::istringstream parts(state["PARTS"]);
  // A missing pid becomes 0, which IsPart refuses.
  for (std::string name; parts >> name;) s->m_parts.push_back({name, std::atoi(state[name + "_PID"].c_str())});
  return s;
}

bool DesktopSession::WriteState(const std::string& stateFile) const {
  DesktopState state{{"DISPLAY", m_display}, {"DBUS_SESSION_BUS_ADDRESS", m_bus}, {"DESKTOP_DIR", m_dir}};
  std::string names;
  for (const Part& p : m_parts) {
    // Gives for example "Xvfb dbus-daemon openbox trayer" beside keys such as "Xvfb_PID". Attach
    // splits at white space, so a part's name must not contain any.
    names += (names.empty() ? "" : " ") + p.name;
    state[p.name + "_PID"] = std::to_string(p.pid);
  }
  state["PARTS"] = names;
  state["TRAY"] = m_tray;
  return WriteDesktopState(stateFile, state);
}

DesktopSession::~DesktopSession() {
  if (m_owned) Stop();
}

void DesktopSession::Stop() {
  m_owned = false;
  // Reverse order ends the clients before the bus and display they use. The folder's path must
  // still be set here, since StopPart compares it.
  for (auto p = m_parts.rbegin(); p != m_parts.rend(); ++p) StopPart(p->name, p->pid, m_dir);
  m_parts.clear();
  if (m_dir.empty()) return;
  std::error_code ec;
  // The error code form keeps a file system error from being thrown out of the destructor.
  fs::remove_all(m_dir, ec);
  // An empty path makes a second Stop do nothing.
  m_dir.clear();
}

}  // namespace lumitest
