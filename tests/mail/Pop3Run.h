#pragma once
// Runs one POP3 check as the receive dialog does, with a window that records what
// the client posts.
#include <string>
#include <vector>

#include "mail/Pop3.h"
#include "mail/ProfileMailLists.h"
#include "platform/Wnd.h"

namespace lumitest {

struct Pop3Login {
  std::string server = "127.0.0.1";
  unsigned port = 110;
  std::string user;
  std::string password;
  bool apop = false;
  unsigned timeoutMs = 20000;
  std::string localAddress;  // where the connection leaves from; any when empty
  bool collectTraces = true;
};

struct Pop3Outcome {
  bool finished = false;
  int result = 0;
  unsigned newMails = 0;
  unsigned total = 0;
  int stored = -1;  // FinishCheck's answer
  std::vector<int> progress;
  std::vector<std::pair<WPARAM, LPARAM>> retrieving;
  std::vector<std::string> traces;
  long long elapsedMs = 0;
};

class Pop3Probe : public CWnd {
 public:
  Pop3Probe();
  Pop3Outcome outcome;
  CPop3* client = nullptr;
};

// A full check of a mail folder: loads its id lists, runs the client to its end
// (or gives up after waitMs), then stores or cleans up as the dialog does.
// abortAfterProgress >= 0 stops the check once that progress code was posted.
Pop3Outcome RunPop3Check(const Pop3Login& login, const std::string& folder, CProfileMailLists* lists = nullptr,
                         int abortAfterProgress = -1, int waitMs = 60000);

}  // namespace lumitest
