#pragma once
// A line-oriented text connection over the asynchronous socket: the received
// bytes are cut into lines that end in CR LF (a line may span receives, one
// receive may bring several), an outgoing queue is sent whenever the socket takes
// more, and the socket's notifications reach the subclass as one call with a note.
// Bytes are kept exactly: a NUL is data like any other.
#include <string>
#include <vector>

#include "platform/net/AsyncSocket.h"

class CLineSocket : public CAsyncSocket {
 public:
  enum Note {
    kNoteConnected = 0,
    kNoteConnectFailed = 1,
    kNoteLine = 2,    // the current line holds a complete line, CR LF included
    kNoteClosed = 3,  // the peer closed, or receiving failed
    kNoteSendError = 4,
    kNoteUserStop = 5,  // raised by the subclass itself, never here
  };
  static constexpr int kReceiveChunk = 1024;

  CLineSocket();
  ~CLineSocket() override;

 protected:
  virtual void OnSocketEvent(int note) = 0;

  void OnReceive(int errorCode) override;
  void OnSend(int errorCode) override;
  void OnConnect(int errorCode) override;
  void OnClose(int errorCode) override;

  std::string m_sendQueue;    // text still to be sent
  std::string m_currentLine;  // the line of the latest kNoteLine
  std::string m_pending;      // received text without a complete line yet

 private:
  std::vector<char> m_receiveBuffer;
};
