#pragma once
// A TCP peer on a loopback address for socket tests: it listens on a free port
// and runs a handler, on its own thread, for each connection in turn. The handler
// speaks with blocking calls; all of them give up when the peer is destroyed.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace lumitest {

class PeerConnection {
 public:
  explicit PeerConnection(int fd, const std::atomic<bool>* stop) : m_fd(fd), m_stop(stop) {}
  // The next line without its CR LF; false when the other side closed, the peer
  // stops or nothing came within the time.
  bool ReadLine(std::string* line, int timeoutMs = 20000);
  // Everything until the other side closes (or the time runs out).
  std::string ReadUntilClosed(int timeoutMs = 20000);
  bool Send(std::string_view bytes);
  // Waits, but stops waiting when the peer is destroyed.
  void Pause(int ms);
  void Close();
  void Reset();       // an abortive close (RST)
  void SetNoDelay();  // each Send leaves at once, as a segment of its own
  bool IsOpen() const { return m_fd >= 0; }

 private:
  int m_fd;
  const std::atomic<bool>* m_stop;
  std::string m_buffer;
};

class LoopbackPeer {
 public:
  using Handler = std::function<void(PeerConnection&)>;
  explicit LoopbackPeer(Handler handler, const std::string& address = "127.0.0.1");
  ~LoopbackPeer();
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  int Port() const { return m_port; }
  int Connections() const { return m_connections; }

 private:
  void Serve();

  Handler m_handler;
  int m_listenFd = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_connections{0};
  std::atomic<int> m_activeFd{-1};
  std::thread m_thread;
};

// A port on 127.0.0.1 that nothing listens on (taken and released at once).
int UnusedPort();

}  // namespace lumitest

namespace lumitest {
// Runs the event loop until done() holds or the time is up; done() is true then.
bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = 20000);
// Runs the event loop for a while.
void RunEventsFor(int ms);
}  // namespace lumitest
