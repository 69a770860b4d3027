/*
 * Drives a CPop3 client from a probe window and gathers what it posts into a Pop3Outcome. The id
 * lists are prepared before the client starts and finished only after it has been destroyed. In
 * between, RunEventsUntil runs the window's handlers, which fill the outcome and pass lookup
 * replies on to the client.
 */
#include "tests/mail/Pop3Run.h"

#include <QElapsedTimer>

#include "mail/MailMessages.h"
#include "mail/MailTrace.h"
#include "tests/platform/net/LoopbackPeer.h"

namespace lumitest {

Pop3Probe::Pop3Probe() {
  CreateHandle();
  OnMessage(UM_POP3_PROGRESS, [this](WPARAM w, LPARAM) {
    outcome.progress.push_back(static_cast<int>(w));
    return LRESULT{0};
  });
  OnMessage(UM_POP3_RETRIEVING, [this](WPARAM w, LPARAM l) {
    outcome.retrieving.emplace_back(w, l);
    return LRESULT{0};
  });
  OnMessage(UM_POP3_FINISHED, [this](WPARAM w, LPARAM l) {
    outcome.finished = true;
    outcome.newMails = Pop3NewMails(w);
    outcome.total = Pop3Total(w);
    outcome.result = static_cast<int>(l);
    return LRESULT{0};
  });
  OnMessage(UM_HOST_RESOLVED, [this](WPARAM w, LPARAM l) {
    if (client) client->OnDnsReply(w, l);
    return LRESULT{0};
  });
}

Pop3Outcome RunPop3Check(const Pop3Login& login, const std::string& folder, CProfileMailLists* lists,
                         int abortAfterProgress, int waitMs) {
  CProfileMailLists own;
  if (!lists) lists = &own;
  Pop3Probe probe;
  std::vector<std::string> traces;
  if (login.collectTraces) SetMailTraceSinkForTesting([&](const std::string& t) { traces.push_back(t); });
  QElapsedTimer clock;
  clock.start();
  lists->PrepareCheck(folder);
  {
    CPop3 client;
    probe.client = &client;
    client.SetTimeout(login.timeoutMs);
    client.SetLocalAddress(login.localAddress);
    MailCheckRequest request;
    request.dialog = probe.GetSafeHwnd();
    request.lookupReplyMsg = UM_HOST_RESOLVED;
    request.server = login.server;
    request.user = login.user;
    request.password = login.password;
    request.apop = login.apop;
    request.port = login.port;
    request.tempFolder = folder;
    lists->AttachTo(request);
    client.Start(request);
    bool aborted = false;
    RunEventsUntil(
        [&] {
          // The condition is tested again and again, so the flag keeps Abort to a single call. The
          // whole list is searched because further codes may have followed the wanted one.
          if (!aborted && abortAfterProgress >= 0) {
            for (int p : probe.outcome.progress) {
              if (p == abortAfterProgress) {
                aborted = true;
                client.Abort();
                break;
              }
            }
          }
          return probe.outcome.finished;
        },
        waitMs);
    // Cleared while the client still exists, so a late lookup reply meets null in the handler and
    // not a dangling pointer.
    probe.client = nullptr;
  }
  probe.outcome.elapsedMs = clock.elapsed();
  // After a wait that ran out there is no result to pass on, and stored keeps its -1.
  if (probe.outcome.finished) probe.outcome.stored = lists->FinishCheck(folder, probe.outcome.result);
  // The sink refers to the local vector, so it must go before the vector is moved and the function
  // returns.
  SetMailTraceSinkForTesting(nullptr);
  probe.outcome.traces = std::move(traces);
  return probe.outcome;
}

}  // namespace lumitest
