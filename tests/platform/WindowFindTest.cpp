/*
 * Drives a second process, window_peer, through window handles: its dialog is found by class name
 * and caption, gets sends and posts, and posts back to a window here. Each test gives the peer its
 * own caption and the caption of its target, then uses WaitFor to learn when the window is there.
 * What the peer posts back is awaited by pumping events up to a deadline, so a lost message fails
 * the test instead of hanging it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include "platform/Dialog.h"
#include "platform/WindowFind.h"
#include "platform/Cp932.h"

namespace {

// A started process need not have made its dialog yet, so this polls for the caption, pumping
// events between tries. After 10 seconds it gives up and returns nullptr.
HWND WaitFor(const std::string& caption) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 10000) {
    if (HWND h = FindWindow("#32770", caption)) return h;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return nullptr;
}

class Sink : public CDialog {
 public:
  Sink() : CDialog(0) {
    OnMessage(WM_USER + 10, [this](WPARAM w, LPARAM l) {
      got = {w, l};
      return LRESULT(0);
    });
  }
  void BuildDialog() override { SetWindowText(cp932::FromUtf8("受け口")); }
  // Zero in the first member means that nothing has arrived, so a test that waits on it must post
  // a wParam other than 0.
  std::pair<WPARAM, LPARAM> got{0, 0};
};

TEST(WindowsAcrossProcesses, FindPostAndSendWithTheAnswerCrossingBack) {
  const std::string caption = cp932::FromUtf8("Lumivera 新着メール一覧 peer");
  Sink sink;
  sink.Create(0, nullptr);
  QProcess peer;
  peer.start(QCoreApplication::applicationDirPath() + "/window_peer",
             {cp932::ToQString(caption), cp932::ToQString(sink.GetWindowText())});
  ASSERT_TRUE(peer.waitForStarted());
  HWND h = WaitFor(caption);
  ASSERT_NE(h, nullptr);
  // One character more must miss: the caption is compared whole, not by its beginning.
  EXPECT_EQ(FindWindow("#32770", caption + "x"), nullptr);
  EXPECT_EQ(FindWindow("Other", caption), nullptr);
  EXPECT_EQ(FindWindow("#32770", sink.GetWindowText()), sink.GetSafeHwnd());  // our own, directly

  // The peer works out 2 * 20 + 2 = 42 in its own process, so the value can't come from here.
  EXPECT_EQ(SendMessage(h, WM_USER + 7, 20, 2), 42);
  EXPECT_TRUE(PostMessage(h, WM_USER + 9, 5, -6));
  QElapsedTimer t;
  t.start();
  while (sink.got.first == 0 && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(sink.got, (std::pair<WPARAM, LPARAM>{5, -6}));

  // The close ends the peer's DoModal, its main returns and the process exits, which the next line
  // waits for.
  EXPECT_TRUE(PostMessage(h, WM_CLOSE, 0, 0));
  ASSERT_TRUE(peer.waitForFinished(5000));
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(FindWindow("#32770", caption), nullptr);
  // A living peer would answer 2 * 1 + 1 = 3; the 0 shows that a send to a window that is gone
  // returns without an answer.
  EXPECT_EQ(SendMessage(h, WM_USER + 7, 1, 1), 0);
}

// Another process can post only integers: a window that takes objects with a
// message gets none from it, whatever value the other process put in wParam.
TEST(WindowsAcrossProcesses, AMessageFromAnotherProcessNeverCarriesAPointer) {
  struct ObjectSink : CDialog {
    ObjectSink() : CDialog(0) {
      OnOwnedMessage<std::string>(WM_USER + 10, [this](std::unique_ptr<std::string> object, LPARAM l) {
        got.push_back({object != nullptr, l});
        return LRESULT(0);
      });
    }
    void BuildDialog() override { SetWindowText("object sink"); }
    std::vector<std::pair<bool, LPARAM>> got;
  } sink;
  sink.Create(0, nullptr);
  QProcess peer;
  peer.start(QCoreApplication::applicationDirPath() + "/window_peer", {"relay", "object sink"});
  ASSERT_TRUE(peer.waitForStarted());
  HWND h = WaitFor("relay");
  ASSERT_NE(h, nullptr);
  // The peer posts WM_USER+10 with the same parameters to the sink.
  const std::string here = "a string of this process";
  // The hardest case: the number is a valid address in this process, and the peer sends it back
  // here unchanged. It must still reach the handler as no object.
  EXPECT_TRUE(PostMessage(h, WM_USER + 9, reinterpret_cast<WPARAM>(&here), 1));
  EXPECT_TRUE(PostMessage(h, WM_USER + 9, 0xdeadbeef, 2));
  QElapsedTimer t;
  t.start();
  while (sink.got.size() < 2 && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(sink.got, (std::vector<std::pair<bool, LPARAM>>{{false, 1}, {false, 2}}));
  EXPECT_TRUE(PostMessage(h, WM_CLOSE, 0, 0));
  EXPECT_TRUE(peer.waitForFinished(5000));
}

TEST(WindowsAcrossProcesses, AKilledWindowIsNotFound) {
  QProcess peer;
  peer.start(QCoreApplication::applicationDirPath() + "/window_peer", {"doomed", "nobody"});
  ASSERT_TRUE(peer.waitForStarted());
  ASSERT_NE(WaitFor("doomed"), nullptr);
  // A killed process gets no chance to withdraw its window, so the search itself has to notice
  // that the owner is gone.
  peer.kill();
  peer.waitForFinished();
  EXPECT_EQ(FindWindow("#32770", "doomed"), nullptr);
}

}  // namespace
