/*
 * Implements the scripted TCP peer and the event loop helpers for tests. The constructor listens
 * before it starts the thread, and Serve then accepts one connection at a time, passes it to the
 * handler and closes it. Waits are cut into short polls that check the shared stop flag, and the
 * destructor also shuts down the active socket to wake a blocked call. PeerConnection borrows its
 * descriptor: Serve closes it, unless Reset has already done so.
 */
#include "tests/platform/net/LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <stdexcept>

namespace lumitest {
namespace {

int ListenOn(const std::string& address, int* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  ::inet_pton(AF_INET, address.c_str(), &a.sin_addr);
  // Port 0 lets the system choose a free port, which getsockname then reports.
  a.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot listen on " + address);
  }
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  *port = ntohs(a.sin_port);
  return fd;
}

using Clock = std::chrono::steady_clock;

// Waits until fd is readable, in short steps so that a stop is seen.
bool WaitReadable(int fd, const std::atomic<bool>* stop, Clock::time_point deadline) {
  while (!stop->load()) {
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, 50);
    // poll also returns a positive value for a hang-up or an error; the caller's recv then tells
    // which it was.
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return false;
    // Checked after polling, so data already waiting is found even with a time-out of 0.
    if (Clock::now() >= deadline) return false;
  }
  return false;
}

}  // namespace

bool PeerConnection::ReadLine(std::string* line, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const std::size_t crlf = m_buffer.find("\r\n");
    if (crlf != std::string::npos) {
      line->assign(m_buffer, 0, crlf);
      // Bytes after the line stay for the next call: "a\r\nb" yields "a" and leaves "b". An
      // incomplete line also stays buffered when the wait fails.
      m_buffer.erase(0, crlf + 2);
      return true;
    }
    if (m_fd < 0 || !WaitReadable(m_fd, m_stop, deadline)) return false;
    char chunk[4096];
    const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    m_buffer.append(chunk, static_cast<std::size_t>(n));
  }
}

std::string PeerConnection::ReadUntilClosed(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Starts with whatever ReadLine had received beyond its last line.
  std::string all = std::move(m_buffer);
  m_buffer.clear();
  while (m_fd >= 0 && WaitReadable(m_fd, m_stop, deadline)) {
    char chunk[4096];
    const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    all.append(chunk, static_cast<std::size_t>(n));
  }
  return all;
}

bool PeerConnection::Send(std::string_view bytes) {
  if (m_fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a closed
    // connection into an error instead of SIGPIPE.
    const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void PeerConnection::Pause(int ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (!m_stop->load() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Only shuts the connection down and keeps the descriptor, so IsOpen stays true. Serve then reads
// to the end and does the actual close.
void PeerConnection::Close() {
  if (m_fd >= 0) ::shutdown(m_fd, SHUT_RDWR);
}

void PeerConnection::SetNoDelay() {
  int one = 1;
  if (m_fd >= 0) ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

void PeerConnection::Reset() {
  if (m_fd < 0) return;
  // Lingering for zero seconds makes close drop unsent data and send RST. Setting m_fd to -1
  // afterwards keeps Serve from closing the number a second time.
  linger l{1, 0};
  ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  ::close(m_fd);
  m_fd = -1;
}

LoopbackPeer::LoopbackPeer(Handler handler, const std::string& address) : m_handler(std::move(handler)) {
  m_listenFd = ListenOn(address, &m_port);
  m_thread = std::thread([this] { Serve(); });
}

LoopbackPeer::~LoopbackPeer() {
  // The flag comes first so that the thread, once woken, sees it and ends. The listening socket is
  // closed only after join, when the thread no longer uses it.
  m_stop = true;
  const int active = m_activeFd.load();
  if (active >= 0) ::shutdown(active, SHUT_RDWR);
  m_thread.join();
  ::close(m_listenFd);
}

void LoopbackPeer::Serve() {
  while (!m_stop) {
    // Running out of time just starts another wait; only the stop flag ends the loop.
    if (!WaitReadable(m_listenFd, &m_stop, Clock::now() + std::chrono::hours(1))) continue;
    const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++m_connections;
    m_activeFd = fd;
    {
      PeerConnection c(fd, &m_stop);
      m_handler(c);
      // Closing is the handler's choice; a connection it left open stays open until
      // the peer is destroyed, as a silent server would keep it.
      while (!m_stop && c.IsOpen()) {
        char b[512];
        pollfd p{fd, POLLIN, 0};
        // Incoming data is read and thrown away; a result of 0 or less means the connection has
        // ended.
        if (::poll(&p, 1, 50) > 0 && ::recv(fd, b, sizeof b, 0) <= 0) break;
      }
      // Withdrawn before the close below, so the destructor cannot shut down a number that has
      // since been given to another descriptor.
      m_activeFd = -1;
      if (c.IsOpen()) ::close(fd);
    }
  }
}

int UnusedPort() {
  int port = 0;
  const int fd = ListenOn("127.0.0.1", &port);
  ::close(fd);
  return port;
}

}  // namespace lumitest

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace lumitest {

bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    // Asks once more at the limit, since the condition may have become true since the last check.
    if (clock.elapsed() >= timeoutMs) return done();
    // Wakes at least every 10 ms so that the time limit holds.
    QTimer wake;
    wake.start(10);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
  }
  return true;
}

void RunEventsFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  // The condition is the clock itself; the extra second keeps the time limit from ending the run
  // early.
  RunEventsUntil([&] { return clock.elapsed() >= ms; }, ms + 1000);
}

}  // namespace lumitest
