#pragma once
// The check that the running calendar speaks the tray manager's protocol version:
// UM_QUERY_VERSION is sent to the calendar window (in another process, as a rule),
// which answers 100. The check is made at most once in the tray manager's life, the
// first time it is tried while the calendar window exists; the answer does not
// matter for that. A calendar that does not answer within the platform's send
// timeout (5 seconds) counts as answering 0, so a hanging calendar cannot hang the
// tray manager.
#include "platform/WinTypes.h"

class CVersionCheck {
 public:
  enum Result {
    kNotMade,   // made already, or no calendar window exists
    kMatched,   // answered 100
    kMismatch,  // answered something else (or nothing)
  };

  Result TryOnce();
  bool IsDone() const { return m_done; }
  LRESULT LastAnswer() const { return m_answer; }

 private:
  bool m_done = false;
  LRESULT m_answer = 0;
};
