#pragma once
// A non-blocking IPv4 stream socket whose notifications arrive as calls on the
// thread that created it (the user-interface thread), in the manner the system's
// socket code expects:
// - OnConnect(error) once a connection attempt ends (error 0 when connected);
// - OnReceive(0) whenever received data waits; it comes again while data is left,
//   so a handler may take only part of it;
// - OnSend(0) after connecting and whenever a send that would have blocked can go
//   on (not while the socket merely stays writable);
// - OnClose(error) once, when the peer closed (0) or reset the connection.
// AsyncSelect chooses which notifications are delivered. Sends never raise SIGPIPE.
#include <QObject>

#include <memory>
#include <string>

#include "platform/WinTypes.h"

class QSocketNotifier;

// Error codes of the socket layer (GetLastError), with the numbers of Windows
// Sockets so that logs read alike.
inline constexpr int WSAEINTR = 10004;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAENOTSOCK = 10038;
inline constexpr int WSAEADDRNOTAVAIL = 10049;
inline constexpr int WSAENETDOWN = 10050;
inline constexpr int WSAENETUNREACH = 10051;
inline constexpr int WSAECONNABORTED = 10053;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAENOBUFS = 10055;
inline constexpr int WSAENOTCONN = 10057;
inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAEHOSTUNREACH = 10065;
inline constexpr int WSAEFAULT_OTHER = 10099;  // any other system error
inline constexpr int SOCKET_ERROR = -1;

// The start-up check of the socket layer: TRUE when a stream socket can be made
// at all (nothing else needs starting here).
BOOL AfxSocketInit();

class CAsyncSocket {
 public:
  enum : long {
    FD_READ = 0x01,
    FD_WRITE = 0x02,
    FD_OOB = 0x04,
    FD_ACCEPT = 0x08,
    FD_CONNECT = 0x10,
    FD_CLOSE = 0x20,
    FD_ALL_EVENTS = 0x3F,
  };

  CAsyncSocket();
  virtual ~CAsyncSocket();
  CAsyncSocket(const CAsyncSocket&) = delete;
  CAsyncSocket& operator=(const CAsyncSocket&) = delete;

  // A stream socket with the given notifications; optionally bound to a local
  // dotted address and port.
  BOOL Create(UINT localPort = 0, long events = FD_ALL_EVENTS, const char* localAddress = nullptr);
  // Starts connecting to a dotted IPv4 address. Returns FALSE with WSAEWOULDBLOCK
  // while the attempt runs; its end comes as OnConnect, also when it failed at once.
  BOOL Connect(const std::string& dottedAddress, UINT port);
  virtual int Receive(void* buffer, int length, int flags = 0);
  virtual int Send(const void* buffer, int length, int flags = 0);
  BOOL AsyncSelect(long events = FD_ALL_EVENTS);
  virtual void Close();
  bool IsOpen() const { return m_fd >= 0; }

  // The error of the last failed call on this thread.
  static int GetLastError();

 protected:
  virtual void OnReceive(int errorCode) { (void)errorCode; }
  virtual void OnSend(int errorCode) { (void)errorCode; }
  virtual void OnOutOfBandData(int errorCode) { (void)errorCode; }
  virtual void OnAccept(int errorCode) { (void)errorCode; }
  virtual void OnConnect(int errorCode) { (void)errorCode; }
  virtual void OnClose(int errorCode) { (void)errorCode; }

 private:
  enum class Phase { kNone, kConnecting, kConnected, kClosed };
  void UpdateNotifiers();
  void Readable();
  void Writable();
  void FinishConnect(int error);

  int m_fd = -1;
  long m_events = 0;
  Phase m_phase = Phase::kNone;
  bool m_sendWaiting = false;     // a send would have blocked: OnSend when it can go on
  bool m_peerGone = false;        // end of stream or reset seen: no more read notices
  bool m_connectSettled = false;  // the attempt ended inside Connect; its notice is queued
  std::unique_ptr<QSocketNotifier> m_readNotifier;
  std::unique_ptr<QSocketNotifier> m_writeNotifier;
  std::unique_ptr<QObject> m_context;  // deferred notices die with the socket
};

// Maps an errno value to the layer's code.
int SocketErrorFromErrno(int err);
