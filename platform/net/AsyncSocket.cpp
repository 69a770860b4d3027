/*
 * Turns the readiness of a non-blocking IPv4 socket, as Qt's event loop reports it, into virtual
 * notification calls. Create comes first: it makes the descriptor, the two notifiers and the
 * context object that deferred calls hang on. Connect then opens an attempt, which FinishConnect
 * settles, while Receive and Send note in flags what they learned about the stream.
 * UpdateNotifiers derives from phase, flags and event mask which notifiers are armed, so a change
 * to one of these is followed by a call to it.
 */
#include "platform/net/AsyncSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>

namespace {
// A successful call leaves the old code standing, so it means something only right after a
// failure.
thread_local int t_lastError = 0;

int Fail(int code) {
  t_lastError = code;
  return SOCKET_ERROR;
}
}  // namespace

int SocketErrorFromErrno(int err) {
  switch (err) {
    case 0:
      return 0;
    case EAGAIN:
      return WSAEWOULDBLOCK;
    case EINPROGRESS:
      return WSAEWOULDBLOCK;
    case EINTR:
      return WSAEINTR;
    case EINVAL:
      return WSAEINVAL;
    case EBADF:
      return WSAENOTSOCK;
    case ENOTSOCK:
      return WSAENOTSOCK;
    case EADDRNOTAVAIL:
      return WSAEADDRNOTAVAIL;
    case ENETDOWN:
      return WSAENETDOWN;
    case ENETUNREACH:
      return WSAENETUNREACH;
    case ECONNABORTED:
      return WSAECONNABORTED;
    case ECONNRESET:
      return WSAECONNRESET;
    // Sending into a connection already shut down reads as a reset, so callers handle one code for
    // a lost peer.
    case EPIPE:
      return WSAECONNRESET;
    case ENOBUFS:
      return WSAENOBUFS;
    case ENOTCONN:
      return WSAENOTCONN;
    case ETIMEDOUT:
      return WSAETIMEDOUT;
    case ECONNREFUSED:
      return WSAECONNREFUSED;
    case EHOSTUNREACH:
      return WSAEHOSTUNREACH;
    // An unlisted errno still maps to a nonzero code; FinishConnect would take 0 for success.
    default:
      return WSAEFAULT_OTHER;
  }
}

int CAsyncSocket::GetLastError() { return t_lastError; }

CAsyncSocket::CAsyncSocket() = default;

// Inside a destructor the virtual call reaches this class's Close, not an override in a derived
// class.
CAsyncSocket::~CAsyncSocket() { Close(); }

BOOL CAsyncSocket::Create(UINT localPort, long events, const char* localAddress) {
  Close();
  m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (m_fd < 0) {
    Fail(SocketErrorFromErrno(errno));
    return FALSE;
  }
  // With neither port nor address the system picks the local end when connecting. A port alone
  // binds on all interfaces; an address alone leaves port 0, for which the system chooses one.
  if (localPort != 0 || localAddress) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(localPort));
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (localAddress && ::inet_pton(AF_INET, localAddress, &local.sin_addr) != 1) {
      Close();
      Fail(WSAEINVAL);
      return FALSE;
    }
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      // Close makes system calls that may overwrite errno, so it is saved first.
      const int err = errno;
      Close();
      Fail(SocketErrorFromErrno(err));
      return FALSE;
    }
  }
  m_context = std::make_unique<QObject>();
  m_readNotifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
  m_writeNotifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Write);
  QObject::connect(m_readNotifier.get(), &QSocketNotifier::activated, m_context.get(), [this] { Readable(); });
  QObject::connect(m_writeNotifier.get(), &QSocketNotifier::activated, m_context.get(), [this] { Writable(); });
  m_events = events;
  m_phase = Phase::kNone;
  m_sendWaiting = false;
  m_peerGone = false;
  m_connectSettled = false;
  // Qt creates socket notifiers enabled. In phase kNone this turns both off until Connect.
  UpdateNotifiers();
  return TRUE;
}

BOOL CAsyncSocket::Connect(const std::string& dottedAddress, UINT port) {
  if (m_fd < 0) {
    Fail(WSAENOTSOCK);
    return FALSE;
  }
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(static_cast<uint16_t>(port));
  if (::inet_pton(AF_INET, dottedAddress.c_str(), &peer.sin_addr) != 1) {
    Fail(WSAEINVAL);
    return FALSE;
  }
  m_phase = Phase::kConnecting;
  const int rc = ::connect(m_fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
  if (rc == 0 || errno != EINPROGRESS) {
    // Settled at once: the notice still comes from the event loop, never from
    // inside this call.
    const int code = rc == 0 ? 0 : SocketErrorFromErrno(errno);
    // Keeps the write notifier off while the queued notice is pending; otherwise the same attempt
    // could be reported twice.
    m_connectSettled = true;
    UpdateNotifiers();
    QTimer::singleShot(0, m_context.get(), [this, code] {
      m_connectSettled = false;
      if (m_phase == Phase::kConnecting) FinishConnect(code);
    });
  } else {
    UpdateNotifiers();
  }
  Fail(WSAEWOULDBLOCK);
  return FALSE;
}

int CAsyncSocket::Receive(void* buffer, int length, int flags) {
  if (m_fd < 0) return Fail(WSAENOTSOCK);
  const ssize_t n = ::recv(m_fd, buffer, static_cast<size_t>(length), flags);
  if (n < 0) {
    const int err = errno;
    // These two codes leave the stream usable; another error ends the read notices.
    if (err != EAGAIN && err != EINTR) {
      m_peerGone = true;
      UpdateNotifiers();
    }
    return Fail(SocketErrorFromErrno(err));
  }
  // A request for zero bytes also returns 0 and says nothing about the end of the stream.
  if (n == 0 && length > 0) {
    m_peerGone = true;
    UpdateNotifiers();
  }
  return static_cast<int>(n);
}

// Nothing is buffered here: if 600 of 1000 bytes are taken, 600 is returned and the caller sends
// the other 400 itself, usually from OnSend.
int CAsyncSocket::Send(const void* buffer, int length, int flags) {
  if (m_fd < 0) return Fail(WSAENOTSOCK);
  const ssize_t n = ::send(m_fd, buffer, static_cast<size_t>(length), flags | MSG_NOSIGNAL);
  if (n < 0) {
    const int err = errno;
    if (err == EAGAIN) {
      m_sendWaiting = true;
      UpdateNotifiers();
    }
    return Fail(SocketErrorFromErrno(err));
  }
  if (n < length) {
    // Part of it went: the rest can go when the socket takes more.
    m_sendWaiting = true;
    UpdateNotifiers();
  }
  return static_cast<int>(n);
}

BOOL CAsyncSocket::AsyncSelect(long events) {
  if (m_fd < 0) {
    Fail(WSAENOTSOCK);
    return FALSE;
  }
  // A send still waiting is remembered apart from the mask, so turning FD_WRITE on later arms its
  // notice.
  m_events = events;
  UpdateNotifiers();
  return TRUE;
}

void CAsyncSocket::Close() {
  // The notifiers go before the descriptor is closed, so Qt never watches a number the system may
  // hand out again. A second Close finds -1 and closes nothing.
  m_readNotifier.reset();
  m_writeNotifier.reset();
  m_context.reset();
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_phase = Phase::kClosed;
}

void CAsyncSocket::UpdateNotifiers() {
  if (!m_readNotifier) return;
  const bool connected = m_phase == Phase::kConnected;
  // FD_CLOSE alone also needs the read notifier, since the end of a stream shows up as
  // readability.
  m_readNotifier->setEnabled(connected && !m_peerGone && (m_events & (FD_READ | FD_CLOSE)));
  const bool connecting = m_phase == Phase::kConnecting && !m_connectSettled;
  // During an attempt writability signals its end, whatever the mask says. Afterwards a socket is
  // writable nearly all the time, so an unconditional notifier would fire without pause.
  m_writeNotifier->setEnabled(connecting || (connected && m_sendWaiting && (m_events & FD_WRITE)));
}

void CAsyncSocket::Readable() {
  // Data waiting, or the end of the stream: one look tells which.
  char probe;
  // Peeking leaves the byte queued for the handler's own Receive.
  const ssize_t n = ::recv(m_fd, &probe, 1, MSG_PEEK);
  if (n > 0) {
    if (m_events & FD_READ) OnReceive(0);
    return;
  }
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  const int code = n == 0 ? 0 : SocketErrorFromErrno(errno);
  // An ended stream stays readable, so the notifier is switched off before the handler runs.
  m_peerGone = true;
  UpdateNotifiers();
  if (m_events & FD_CLOSE) OnClose(code);
}

void CAsyncSocket::Writable() {
  if (m_phase == Phase::kConnecting) {
    int err = 0;
    socklen_t len = sizeof err;
    ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &len);
    FinishConnect(SocketErrorFromErrno(err));
    return;
  }
  // Cleared before OnSend, so that a send blocking again inside the handler can set it anew.
  m_sendWaiting = false;
  UpdateNotifiers();
  OnSend(0);
}

void CAsyncSocket::FinishConnect(int error) {
  // A failed attempt goes back to kNone with the descriptor still open.
  m_phase = error == 0 ? Phase::kConnected : Phase::kNone;
  UpdateNotifiers();
  if (error == 0 && (m_events & FD_WRITE)) {
    // The socket can take data from the start: say so once, as after a blocked send.
    QTimer::singleShot(0, m_context.get(), [this] {
      if (m_phase == Phase::kConnected) OnSend(0);
    });
  }
  if (m_events & FD_CONNECT) OnConnect(error);
}

BOOL AfxSocketInit() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return FALSE;
  ::close(fd);
  return TRUE;
}
