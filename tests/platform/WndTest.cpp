/*
 * Pins down the message, lifetime and modal rules of CWnd and CDialog: a post waits for the event
 * loop, a send brings back the handler's answer, a destroy drops what is still queued, and a modal
 * run ends with EndDialog or the destroy. Receiver records what reaches it, and Counted tells
 * whether posted objects were freed. In the message tests Pump plays the part of the main loop, so
 * posts and timer ticks wait until a test calls it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/Dialog.h"
#include "platform/MessageBox.h"
#include "platform/Wnd.h"

namespace {

constexpr UINT UM_TEST = WM_USER + 1;
constexpr UINT UM_PAYLOAD = WM_USER + 2;

struct Counted {
  // Shared by the tests that post objects, so each of them sets it to 0 before it starts counting.
  static inline std::atomic<int> alive{0};
  Counted() { ++alive; }
  ~Counted() { --alive; }
};

class Receiver : public CWnd {
 public:
  Receiver() {
    // Made in the constructor, so a test can take the handle as soon as the object exists.
    CreateHandle();
    OnMessage(UM_TEST, [this](WPARAM w, LPARAM l) {
      got.push_back({w, l});
      // The answer depends on the parameter, 41 giving 42, so a sender can tell a handled message
      // from the 0 of an unhandled one.
      return static_cast<LRESULT>(w + 1);
    });
    OnMessage(UM_PAYLOAD, [this](WPARAM w, LPARAM) {
      delete reinterpret_cast<Counted*>(w);  // the receiver owns what it is given
      ++payloads;
      return LRESULT(0);
    });
  }
  void OnTimer(UINT_PTR id) override { ticks.push_back(id); }
  void OnDestroy() override { destroyed = true; }
  std::vector<std::pair<WPARAM, LPARAM>> got;
  std::vector<UINT_PTR> ticks;
  int payloads = 0;
  bool destroyed = false;
};

// Keeps processing for the whole time even when the queue is empty, since a timer may come due
// later.
void Pump(int ms = 20) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(WindowMessages, PostIsQueuedAndSendIsDirect) {
  Receiver r;
  EXPECT_TRUE(r.PostMessage(UM_TEST, 7, -3));
  EXPECT_TRUE(r.got.empty());
  // The send overtakes the post made before it: 41 is handled now and becomes got[0], while 7
  // stays queued until Pump and becomes got[1].
  EXPECT_EQ(::SendMessage(r.GetSafeHwnd(), UM_TEST, 41, 0), 42);
  ASSERT_EQ(r.got.size(), 1u);
  Pump();
  ASSERT_EQ(r.got.size(), 2u);
  EXPECT_EQ(r.got[1], (std::pair<WPARAM, LPARAM>{7, -3}));
}

TEST(WindowMessages, PostsFromAnotherThreadArriveAndSendWaitsForTheAnswer) {
  Receiver r;
  HWND h = r.GetSafeHwnd();
  // Zero means no answer yet. This works because the handler returns 1000 + 1 for the send.
  std::atomic<LRESULT> answer = 0;
  std::thread t([&] {
    for (int i = 0; i < 100; ++i) ::PostMessage(h, UM_TEST, static_cast<WPARAM>(i), 0);
    answer = ::SendMessage(h, UM_TEST, 1000, 0);
  });
  while (answer == 0) Pump(5);
  // Joined only once the answer is in. The send is handled by this thread, so joining earlier
  // would leave both threads waiting for each other.
  t.join();
  Pump();
  ASSERT_EQ(r.got.size(), 101u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(r.got[i].first, static_cast<WPARAM>(i));  // order kept
  EXPECT_EQ(answer, 1001);
}

// A send from another thread to a window that is destroyed (or deleted) before it
// handles the message returns 0 at once instead of waiting for ever.
TEST(WindowMessages, SendToAWindowDestroyedBeforeItHandlesItReturnsZero) {
  for (bool deleteIt : {false, true}) {
    SCOPED_TRACE(deleteIt ? "deleted" : "destroyed");
    auto* r = new Receiver;
    // The sender gets the handle and not the object, which may be deleted while the send waits.
    const HWND h = r->GetSafeHwnd();
    std::atomic<bool> sending{false};
    std::promise<LRESULT> answer;
    std::future<LRESULT> future = answer.get_future();
    std::thread t([&] {
      sending = true;
      answer.set_value(::SendMessage(h, UM_TEST, 5, 0));
    });
    while (!sending) std::this_thread::yield();
    QThread::msleep(100);  // the send is queued by now; this thread handles nothing meanwhile
    if (deleteIt)
      delete r;
    else
      r->DestroyWindow();
    // The wait has a limit so that a stuck send fails the test. The thread is then detached,
    // because destroying a std::thread that is still joinable ends the program.
    if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      t.detach();
      FAIL() << "the sender still waits";
    }
    EXPECT_EQ(future.get(), 0);
    t.join();
    // After a plain destroy the C++ object is still there, so it can show that the dropped send
    // isn't run late by a later pump.
    if (!deleteIt) {
      Pump();
      EXPECT_TRUE(r->got.empty());
      delete r;
    }
  }
}

TEST(WindowMessages, PayloadsAreFreedWhenTheWindowIsGoneOrDestroyedFirst) {
  Counted::alive = 0;
  auto r = std::make_unique<Receiver>();
  HWND h = r->GetSafeHwnd();
  // Handled: the handler deletes it.
  EXPECT_TRUE(PostOwnedMessage(h, UM_PAYLOAD, std::make_unique<Counted>(), 1));
  Pump();
  EXPECT_EQ(r->payloads, 1);
  // Queued, then the window is destroyed before the message is handled.
  EXPECT_TRUE(PostOwnedMessage(h, UM_PAYLOAD, std::make_unique<Counted>(), 1));
  // The post has taken the object over and nothing has handled it yet, so one is still alive.
  EXPECT_EQ(Counted::alive, 1);
  r->DestroyWindow();
  // No Pump comes between: the destroy itself frees the objects waiting in the queue.
  EXPECT_EQ(Counted::alive, 0);
  // Posted to a handle that is gone.
  EXPECT_FALSE(PostOwnedMessage(h, UM_PAYLOAD, std::make_unique<Counted>(), 1));
  // A post that returns false has freed its object as well, so the caller has nothing left to
  // delete.
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_FALSE(IsWindow(h));
  // A new window never gets the old handle.
  Receiver other;
  EXPECT_NE(other.GetSafeHwnd(), h);
  EXPECT_FALSE(::PostMessage(h, UM_TEST, 0, 0));
  Pump();
  EXPECT_TRUE(other.got.empty());
}

// A handler of objects gets only objects posted to it as such: no integer
// parameter (a plain post, a send, a post from another process) becomes a pointer.
struct Other {
  // Counts destructor runs. A final value of 1 shows that the refused object was destroyed once
  // and as its own type.
  ~Other() { ++freed; }
  static inline int freed = 0;
};

TEST(WindowMessages, AnOwnedMessageHandlerNeverTakesAnIntegerForAPointer) {
  constexpr UINT UM_OBJECT = WM_USER + 3;
  struct Taker : CWnd {
    Taker() {
      CreateHandle();
      OnOwnedMessage<Counted>(UM_OBJECT, [this](std::unique_ptr<Counted> object, LPARAM l) {
        got.push_back({object != nullptr, l});
        return LRESULT(l);
      });
    }
    std::vector<std::pair<bool, LPARAM>> got;
  };
  Counted::alive = 0;
  Taker t;
  const HWND h = t.GetSafeHwnd();
  const WPARAM bogus = 0xdeadbeef;
  EXPECT_TRUE(PostOwnedMessage(h, UM_OBJECT, std::make_unique<Counted>(), 1));
  EXPECT_TRUE(::PostMessage(h, UM_OBJECT, bogus, 2));
  EXPECT_TRUE(PostOwnedMessage(h, UM_OBJECT, std::make_unique<Other>(), 3));  // not what it takes
  EXPECT_EQ(::SendMessage(h, UM_OBJECT, bogus, 4), 4);
  Pump();
  // The send ran at once, so 4 comes first; the posts follow in their order. Only the first post
  // carried a Counted, so only its entry is true. The Other of the third post is refused, but the
  // handler still runs with its lParam.
  EXPECT_EQ(t.got, (std::vector<std::pair<bool, LPARAM>>{{false, 4}, {true, 1}, {false, 2}, {false, 3}}));
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_EQ(Other::freed, 1);
}

TEST(WindowMessages, TimersFireByIdAndStopOnKillAndDestroy) {
  Receiver r;
  r.SetTimer(5, 10);
  r.SetTimer(9, 10);
  // Several 10 ms periods fit into 60 ms. The exact number of ticks depends on scheduling, so the
  // checks ask only for some.
  Pump(60);
  EXPECT_NE(std::count(r.ticks.begin(), r.ticks.end(), 5u), 0);
  EXPECT_NE(std::count(r.ticks.begin(), r.ticks.end(), 9u), 0);
  EXPECT_TRUE(r.KillTimer(5));
  EXPECT_FALSE(r.KillTimer(5));
  // Drops the ticks from before the kill, so that the count below shows only what came after it.
  r.ticks.clear();
  Pump(40);
  EXPECT_EQ(std::count(r.ticks.begin(), r.ticks.end(), 5u), 0);
  r.DestroyWindow();
  EXPECT_TRUE(r.destroyed);
  // Timer 9 was never killed, so an empty list after this shows that the destroy stopped it.
  r.ticks.clear();
  Pump(40);
  EXPECT_TRUE(r.ticks.empty());
}

class Owned : public CDialog {
 public:
  Owned(std::vector<std::string>* log, std::string name) : CDialog(0), m_log(log), m_name(std::move(name)) {}
  void OnDestroy() override { m_log->push_back(m_name); }
  std::vector<std::string>* m_log;
  std::string m_name;
};

TEST(WindowMessages, OwnedWindowsAreDestroyedBeforeTheirOwner) {
  // Declared before the windows, which keep a pointer to it, so it outlives them.
  std::vector<std::string> log;
  Owned owner(&log, "owner");
  owner.Create(0, nullptr);
  Owned tool(&log, "tool");
  tool.Create(0, &owner);
  EXPECT_EQ(tool.GetOwner(), &owner);
  owner.DestroyWindow();
  // Only the owner was told to go. It takes the tool window along, and first.
  EXPECT_EQ(log, (std::vector<std::string>{"tool", "owner"}));
  EXPECT_FALSE(tool.IsAlive());
}

TEST(WindowMessages, ChildWindowsInsidePlainContainersAreDestroyedToo) {
  std::vector<std::string> log;
  Owned parent(&log, "parent");
  parent.Create(0, nullptr);
  struct Child : CWnd {
    Child(QWidget* p, std::vector<std::string>* log) : CWnd(p), m_log(log) { CreateHandle(); }
    void OnDestroy() override { m_log->push_back("child"); }
    std::vector<std::string>* m_log;
  };
  // A plain widget stands between the two windows, so the destroy has to look deeper than the
  // direct children.
  auto* box = new QWidget(&parent);
  auto* child = new Child(box, &log);
  parent.DestroyWindow();
  // The reverse of the order for owned windows: the parent is told before its child.
  EXPECT_EQ(log, (std::vector<std::string>{"parent", "child"}));
  EXPECT_FALSE(child->IsAlive());
}

// A modal dialog that counts its idle notifications and runs a message box from
// inside its loop.
class IdleDialog : public CDialog {
 public:
  IdleDialog() : CDialog(0) {
    OnMessage(WM_KICKIDLE, [this](WPARAM, LPARAM) {
      ++idles;
      if (boxOpen) ++idlesDuringBox;
      return LRESULT(1);
    });
  }
  BOOL OnInitDialog() override {
    QTimer::singleShot(30, this, [this] {
      boxOpen = true;
      // Taken just before the box opens, so the test can compare the idles before the box, during
      // it and after it.
      idlesBeforeBox = idles;
      AfxMessageBox("nested");
      boxOpen = false;
    });
    // The box opens at about 30 ms and stays for 40, so it is gone by about 70. That leaves some
    // 50 ms in which the idles must start again.
    QTimer::singleShot(120, this, [this] { EndDialog(IDOK); });
    return TRUE;
  }
  int idles = 0, idlesBeforeBox = 0, idlesDuringBox = 0;
  bool boxOpen = false;
};

TEST(ModalLoop, IdleFiresOnlyInTheInnermostLoop) {
  // The box blocks in its own event loop for 40 ms, as a user would.
  SetMessageBoxHook([](const MessageBoxCall&) {
    QEventLoop inner;
    QTimer::singleShot(40, &inner, &QEventLoop::quit);
    inner.exec();
    return IDOK;
  });
  IdleDialog d;
  EXPECT_EQ(d.DoModal(), IDOK);
  // The hook outlives the test that sets it, so it is taken out before other tests can meet it.
  SetMessageBoxHook(nullptr);
  EXPECT_GT(d.idlesBeforeBox, 10);
  EXPECT_EQ(d.idlesDuringBox, 0);
  EXPECT_GT(d.idles, d.idlesBeforeBox);
  EXPECT_FALSE(d.IsAlive());
}

class HidingDialog : public CDialog {
 public:
  HidingDialog() : CDialog(0) {}
  BOOL OnInitDialog() override {
    // Hiding does not end a modal run; only the destroy does.
    QTimer::singleShot(0, this, [this] { hide(); });
    QTimer::singleShot(50, this, [this] {
      stillRunning = IsModalRunning();
      DestroyWindow();
    });
    return TRUE;
  }
  bool stillRunning = false;
};

TEST(ModalLoop, OnlyTheDestroyEndsARun) {
  HidingDialog d;
  // The dialog was destroyed without EndDialog, so there is no result to give and the run returns
  // -1.
  EXPECT_EQ(d.DoModal(), -1);
  EXPECT_TRUE(d.stillRunning);
}

TEST(ModalLoop, ADialogThatEndsWhileItInitialisesReturnsAtOnce) {
  struct D : CDialog {
    D() : CDialog(0) {}
    BOOL OnInitDialog() override {
      // This runs before the loop has started, so the result has to be remembered and the loop
      // skipped, although OnInitDialog goes on to return TRUE.
      EndDialog(IDABORT);
      return TRUE;
    }
  } d;
  EXPECT_EQ(d.DoModal(), IDABORT);
  EXPECT_FALSE(d.IsAlive());
}

TEST(ModalLoop, CloseBoxSendsCancel) {
  struct D : CDialog {
    D() : CDialog(0) {}
    BOOL OnInitDialog() override {
      // Delayed until the loop runs, so that the close meets a running dialog and not one that is
      // still initialising.
      QTimer::singleShot(0, this, [this] { close(); });
      return TRUE;
    }
  } d;
  EXPECT_EQ(d.DoModal(), IDCANCEL);
}

}  // namespace
