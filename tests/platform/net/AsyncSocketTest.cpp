/*
 * Tests CAsyncSocket and the asynchronous host lookups through the notices they deliver. Sockets
 * and windows live on the test's thread and are served while RunEventsUntil or RunEventsFor runs,
 * whereas each LoopbackPeer handler runs on the peer's own thread. The usual pattern is to start
 * an operation, run events until the awaited notice is recorded, then run them a little longer to
 * catch a notice that should not come.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Wnd.h"
#include "platform/net/AsyncSocket.h"
#include "platform/net/HostLookup.h"
#include "tests/platform/net/LoopbackPeer.h"

namespace {

using lumitest::LoopbackPeer;
using lumitest::PeerConnection;
using lumitest::RunEventsUntil;

// Records every notice; reads as much per receive notice as it is told.
class RecordingSocket : public CAsyncSocket {
 public:
  std::vector<std::string> notices;
  std::string received;
  int readPerNotice = 4096;
  // Set around a Connect call. A notice raised from within that call is recorded with "inside " in
  // front and so fails the exact comparison with "connect ...".
  bool insideConnect = false;

 protected:
  void OnConnect(int e) override {
    notices.push_back((insideConnect ? "inside " : "") + std::string("connect ") + std::to_string(e));
  }
  void OnSend(int e) override { notices.push_back("send " + std::to_string(e)); }
  // The error number is reduced to "error", so tests do not depend on which code a broken
  // connection yields.
  void OnClose(int e) override { notices.push_back(std::string("close ") + (e == 0 ? "0" : "error")); }
  void OnReceive(int) override {
    std::string buf(static_cast<std::size_t>(readPerNotice), '\0');
    const int n = Receive(buf.data(), readPerNotice);
    if (n > 0) received.append(buf.data(), static_cast<std::size_t>(n));
    // Recorded even when Receive returned nothing, so the count is of notices, not of successful
    // reads.
    notices.push_back("receive");
  }
};

int Count(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<int>(std::count(v.begin(), v.end(), s));
}

TEST(AsyncSocket, RefusedConnectionIsNotifiedFromTheEventLoop) {
  RecordingSocket s;
  ASSERT_TRUE(s.Create());
  s.insideConnect = true;
  // Connect returns false even for an attempt that is merely under way; WSAEWOULDBLOCK marks that
  // case, and the real outcome follows as a notice.
  EXPECT_FALSE(s.Connect("127.0.0.1", static_cast<UINT>(lumitest::UnusedPort())));
  EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
  s.insideConnect = false;
  ASSERT_TRUE(RunEventsUntil([&] { return !s.notices.empty(); }));
  EXPECT_EQ(s.notices[0], "connect " + std::to_string(WSAECONNREFUSED));
  lumitest::RunEventsFor(50);
  EXPECT_EQ(s.notices.size(), 1u);
  // An address that cannot be parsed fails at once, with no connection attempt.
  EXPECT_FALSE(s.Connect("not an address", 1));
  EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEINVAL);
}

TEST(AsyncSocket, DataThenCloseArriveInOrderAndTheCloseOnce) {
  // The peer sends and closes without waiting, so data and close may both be pending when the
  // socket is first served. The data must still be delivered before the close.
  LoopbackPeer peer([](PeerConnection& c) {
    c.Send("hello\r\nworld");
    c.Close();
  });
  RecordingSocket s;
  ASSERT_TRUE(s.Create());
  s.Connect("127.0.0.1", static_cast<UINT>(peer.Port()));
  ASSERT_TRUE(RunEventsUntil([&] { return Count(s.notices, "close 0") > 0; }));
  lumitest::RunEventsFor(50);
  EXPECT_EQ(s.notices.front(), "connect 0");
  EXPECT_EQ(Count(s.notices, "send 0"), 1) << "once after connecting, not while writable";
  EXPECT_EQ(Count(s.notices, "close 0"), 1);
  EXPECT_EQ(s.notices.back(), "close 0");
  EXPECT_EQ(s.received, "hello\r\nworld");
}

TEST(AsyncSocket, DataLeftUnreadIsNotifiedAgain) {
  // The handler uses this string by reference on the peer's thread, so it is declared before the
  // peer and outlives it.
  const std::string big(5000, 'x');
  LoopbackPeer peer([&](PeerConnection& c) {
    c.Send(big);
    std::string line;
    c.ReadLine(&line);  // stays open until the test is done
  });
  RecordingSocket s;
  s.readPerNotice = 100;
  ASSERT_TRUE(s.Create());
  s.Connect("127.0.0.1", static_cast<UINT>(peer.Port()));
  ASSERT_TRUE(RunEventsUntil([&] { return s.received.size() == big.size(); }));
  // 5000 bytes at no more than 100 per notice take at least 50 notices; a short read only adds to
  // them.
  EXPECT_GE(Count(s.notices, "receive"), 50);
  EXPECT_EQ(Count(s.notices, "close 0"), 0);
}

TEST(AsyncSocket, ResetIsACloseWithAnError) {
  LoopbackPeer peer([](PeerConnection& c) {
    std::string line;
    // Waiting for a line holds the reset back until the client has seen its connect notice;
    // otherwise the reset could overtake it.
    c.ReadLine(&line);
    c.Reset();
  });
  RecordingSocket s;
  ASSERT_TRUE(s.Create());
  s.Connect("127.0.0.1", static_cast<UINT>(peer.Port()));
  ASSERT_TRUE(RunEventsUntil([&] { return Count(s.notices, "connect 0") > 0; }));
  s.Send("go\r\n", 4);
  ASSERT_TRUE(RunEventsUntil([&] { return Count(s.notices, "close error") > 0; }));
  lumitest::RunEventsFor(50);
  EXPECT_EQ(Count(s.notices, "close error"), 1);
}

TEST(AsyncSocket, BlockedSendIsResumedByASendNoticeAndClosedPeerRaisesNoSignal) {
  // While this is false the peer reads nothing, so the buffers on both sides fill up and Send is
  // bound to block.
  std::atomic<bool> drain{false};
  LoopbackPeer peer([&](PeerConnection& c) {
    while (!drain) c.Pause(5);
    c.ReadUntilClosed(3000);
  });
  RecordingSocket s;
  ASSERT_TRUE(s.Create());
  s.Connect("127.0.0.1", static_cast<UINT>(peer.Port()));
  ASSERT_TRUE(RunEventsUntil([&] { return Count(s.notices, "send 0") == 1; }));
  const std::string chunk(1 << 16, 'z');
  int sent = 0;
  while (s.Send(chunk.data(), static_cast<int>(chunk.size())) != SOCKET_ERROR) ++sent;
  EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
  lumitest::RunEventsFor(50);
  // Still only the notice from connecting: a full socket must not announce that it can send.
  EXPECT_EQ(Count(s.notices, "send 0"), 1);
  drain = true;
  // Once the peer drains its side, room appears and the blocked sender gets exactly one further
  // notice.
  ASSERT_TRUE(RunEventsUntil([&] { return Count(s.notices, "send 0") == 2; }));
  s.Close();

  // Sending to a peer that has gone must fail, not kill the process.
  LoopbackPeer gone([](PeerConnection& c) { c.Reset(); });
  RecordingSocket t;
  ASSERT_TRUE(t.Create());
  t.Connect("127.0.0.1", static_cast<UINT>(gone.Port()));
  // Either kind of close will do here; what matters is that the connection is known to be gone
  // before sending.
  ASSERT_TRUE(RunEventsUntil([&] { return Count(t.notices, "close error") + Count(t.notices, "close 0") > 0; }));
  int result = 0;
  for (int i = 0; i < 5 && result != SOCKET_ERROR; ++i) result = t.Send("x", 1);
  EXPECT_EQ(result, SOCKET_ERROR);
}

// A window that records the answers of host lookups.
class LookupSink : public CWnd {
 public:
  static constexpr UINT kReply = WM_USER + 77;
  LookupSink() {
    CreateHandle();
    OnMessage(kReply, [this](WPARAM w, LPARAM l) {
      replies.push_back({w, l});
      return LRESULT{0};
    });
  }
  std::vector<std::pair<WPARAM, LPARAM>> replies;
};

TEST(HostLookup, SystemResolverFindsLocalhost) {
  LookupSink sink;
  // The returned handle ties the pieces together: it comes back as the WPARAM of the reply and is
  // the key for fetching the addresses. The high word of the LPARAM holds the error, 0 on success.
  const auto h = net::AsyncGetHostByName(sink.GetSafeHwnd(), LookupSink::kReply, "localhost");
  ASSERT_TRUE(RunEventsUntil([&] { return !sink.replies.empty(); }));
  EXPECT_EQ(sink.replies[0].first, h);
  EXPECT_EQ(HIWORD(sink.replies[0].second), 0);
  const auto addresses = net::TakeHostLookupResult(h);
  ASSERT_FALSE(addresses.empty());
  EXPECT_EQ(net::DottedAddress(addresses[0]), "127.0.0.1");
  EXPECT_TRUE(net::TakeHostLookupResult(h).empty()) << "taken once";
}

TEST(HostLookup, FailureCarriesItsErrorAndCancelPostsNothing) {
  // Shared with the workers, which may outlive the test.
  struct Held {
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
  };
  // The resolver captures this pointer by value, so the mutex and condition variable live as long
  // as the resolver or a copy of it does.
  auto held = std::make_shared<Held>();
  net::SetHostResolverForTesting([held](const std::string& name, std::vector<std::uint32_t>* out) {
    // This name blocks its lookup until the test releases it, which keeps the request pending
    // while it is cancelled. Every other name fails at once.
    if (name == "slow.example") {
      std::unique_lock<std::mutex> lock(held->m);
      held->cv.wait(lock, [&] { return held->release; });
      out->push_back(0x0100007f);
      return 0;
    }
    return net::WSAHOST_NOT_FOUND;
  });
  LookupSink sink;
  const auto bad = net::AsyncGetHostByName(sink.GetSafeHwnd(), LookupSink::kReply, "nowhere.example");
  ASSERT_TRUE(RunEventsUntil([&] { return !sink.replies.empty(); }));
  EXPECT_EQ(sink.replies[0].first, bad);
  EXPECT_EQ(HIWORD(sink.replies[0].second), net::WSAHOST_NOT_FOUND);

  const auto slow = net::AsyncGetHostByName(sink.GetSafeHwnd(), LookupSink::kReply, "slow.example");
  EXPECT_TRUE(net::CancelAsyncRequest(slow));
  // A request can be cancelled once; after that its handle is no longer known.
  EXPECT_FALSE(net::CancelAsyncRequest(slow));
  {
    std::lock_guard<std::mutex> lock(held->m);
    held->release = true;
  }
  held->cv.notify_all();
  // Gives the released worker time to finish. The count stays at 1, the reply to the failed
  // lookup, because the cancelled one must post nothing.
  lumitest::RunEventsFor(200);
  EXPECT_EQ(sink.replies.size(), 1u);
  // The resolver is set outside any object and would otherwise stay in place for later tests.
  net::SetHostResolverForTesting(nullptr);
}

TEST(HostLookup, DottedAddresses) {
  EXPECT_TRUE(net::IsDottedAddress("127.0.0.1"));
  EXPECT_TRUE(net::IsDottedAddress("10.1.2.255"));
  for (const char* t : {"", "localhost", "1.2.3", "1.2.3.256", "pop.example.jp", " 1.2.3.4"})
    EXPECT_FALSE(net::IsDottedAddress(t)) << t;
  // The lowest byte comes first: 0x0a, 0x02, 0x03, 0x04 gives 10.2.3.4.
  EXPECT_EQ(net::DottedAddress(0x0403020a), "10.2.3.4");
}

}  // namespace
