#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mail/LineSocket.h"
#include "mail/MailTrace.h"
#include "tests/platform/net/LoopbackPeer.h"

namespace {

using lumitest::LoopbackPeer;
using lumitest::PeerConnection;
using lumitest::RunEventsUntil;

// Records the notes and the lines they carry.
class RecordingLineSocket : public CLineSocket {
 public:
  std::vector<int> notes;
  std::vector<std::string> lines;
  void Queue(const std::string& text) { m_sendQueue += text; }
  const std::string& Pending() const { return m_pending; }

 protected:
  void OnSocketEvent(int note) override {
    notes.push_back(note);
    if (note == kNoteLine) lines.push_back(m_currentLine);
  }
};

TEST(LineSocket, LinesAreCutAtCrLfWhereverTheReceivesEnd) {
  // Each piece is sent on its own, with a pause, so that it arrives as a receive of
  // its own.
  const std::vector<std::string> pieces = {
      "+O",
      "K ready\r\n",                          // a status line in two receives
      "one\r\ntwo\r\nthree\r\n",              // three lines in one receive
      "CR alone \r and",                      // a CR that ends no line
      std::string(" a NUL \0 inside\r", 16),  // a NUL, and a CR whose LF comes next
      "\n",
      "left pending",
  };
  LoopbackPeer peer([&](PeerConnection& c) {
    c.SetNoDelay();
    for (const auto& piece : pieces) {
      c.Send(piece);
      c.Pause(30);
    }
    std::string line;
    c.ReadLine(&line);  // holds the connection until the test is done
  });
  RecordingLineSocket s;
  ASSERT_TRUE(s.Create());
  s.Connect("127.0.0.1", static_cast<UINT>(peer.Port()));
  ASSERT_TRUE(RunEventsUntil([&] { return s.lines.size() == 5 && s.Pending() == "left pending"; }));
  EXPECT_EQ(s.notes.front(), CLineSocket::kNoteConnected);
  EXPECT_EQ(s.lines, (std::vector<std::string>{"+OK ready\r\n", "one\r\n", "two\r\n", "three\r\n",
                                               std::string("CR alone \r and a NUL \0 inside\r\n", 31)}));
}

TEST(LineSocket, CloseGivesNoteThreeAndNoLineForTheRest) {
  LoopbackPeer peer([](PeerConnection& c) {
    c.Send("last\r\nunfinished");
    c.Close();
  });
  RecordingLineSocket s;
  ASSERT_TRUE(s.Create());
  s.Connect("127.0.0.1", static_cast<UINT>(peer.Port()));
  ASSERT_TRUE(RunEventsUntil([&] { return !s.notes.empty() && s.notes.back() == CLineSocket::kNoteClosed; }));
  lumitest::RunEventsFor(50);
  EXPECT_EQ(s.notes, (std::vector<int>{CLineSocket::kNoteConnected, CLineSocket::kNoteLine, CLineSocket::kNoteClosed}));
  EXPECT_EQ(s.lines, (std::vector<std::string>{"last\r\n"}));
}

TEST(LineSocket, RefusedConnectionIsNoteOne) {
  RecordingLineSocket s;
  ASSERT_TRUE(s.Create());
  s.Connect("127.0.0.1", static_cast<UINT>(lumitest::UnusedPort()));
  ASSERT_TRUE(RunEventsUntil([&] { return !s.notes.empty(); }));
  EXPECT_EQ(s.notes, (std::vector<int>{CLineSocket::kNoteConnectFailed}));
}

TEST(LineSocket, QueuedTextIsSentOnceTheSocketTakesIt) {
  std::string got;
  std::atomic<bool> done{false};
  LoopbackPeer peer([&](PeerConnection& c) {
    std::string line;
    while (c.ReadLine(&line)) got += line + "|";
    done = true;
  });
  RecordingLineSocket s;
  ASSERT_TRUE(s.Create());
  s.Queue("USER a\r\nQUIT\r\n");  // waits for the socket's first send notice
  s.Connect("127.0.0.1", static_cast<UINT>(peer.Port()));
  ASSERT_TRUE(RunEventsUntil([&] { return got.size() >= 12; }));
  s.Close();
  ASSERT_TRUE(RunEventsUntil([&] { return done.load(); }));
  EXPECT_EQ(got, "USER a|QUIT|");
}

// The trace reaches standard error only when LUMIVERA_TRACE is set.
TEST(MailTraceDeathTest, GoesToStandardErrorOnlyWhenAskedFor) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("LUMIVERA_TRACE", "1", 1);
        MailTrace("CPop3::Exit\n");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "CPop3::Exit");
  EXPECT_EXIT(
      {
        unsetenv("LUMIVERA_TRACE");
        MailTrace("CPop3::Exit\n");
        std::fputs("END", stderr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^END$");
}

}  // namespace
