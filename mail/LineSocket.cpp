#include "mail/LineSocket.h"

CLineSocket::CLineSocket() : m_receiveBuffer(kReceiveChunk + 1) {}

CLineSocket::~CLineSocket() = default;

void CLineSocket::OnReceive(int) {
  // No notice may arrive while the data is handed on.
  AsyncSelect(0);
  const int n = Receive(m_receiveBuffer.data(), kReceiveChunk);
  if (n == SOCKET_ERROR) {
    if (GetLastError() != WSAEWOULDBLOCK) OnSocketEvent(kNoteClosed);
  } else if (n == 0) {
    OnSocketEvent(kNoteClosed);
  } else {
    // A CR at the end of the text held so far may pair with an LF now.
    std::size_t from = m_pending.empty() ? 0 : m_pending.size() - 1;
    m_pending.append(m_receiveBuffer.data(), static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (;;) {
      const std::size_t crlf = m_pending.find("\r\n", from);
      if (crlf == std::string::npos) break;
      m_currentLine.assign(m_pending, start, crlf + 2 - start);
      start = crlf + 2;
      from = start;
      OnSocketEvent(kNoteLine);
    }
    m_pending.erase(0, start);
  }
  AsyncSelect(FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE);
}

void CLineSocket::OnSend(int) {
  if (m_sendQueue.empty()) return;
  const int n = Send(m_sendQueue.data(), static_cast<int>(m_sendQueue.size()));
  if (n == SOCKET_ERROR) {
    if (GetLastError() != WSAEWOULDBLOCK) OnSocketEvent(kNoteSendError);
    return;
  }
  m_sendQueue.erase(0, static_cast<std::size_t>(n));
}

void CLineSocket::OnConnect(int errorCode) { OnSocketEvent(errorCode == 0 ? kNoteConnected : kNoteConnectFailed); }

void CLineSocket::OnClose(int errorCode) {
  // A close with an error raises nothing: the client's time-out ends its wait.
  if (errorCode == 0) OnSocketEvent(kNoteClosed);
}
