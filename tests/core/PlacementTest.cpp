// Every window of the main program that keeps its placement reopens exactly where
// it was closed and at the size it had: opened, closed and reopened through the
// real windows on the test desktop (openbox: frames with a title bar and borders),
// and again offscreen and on an X display without a window manager; also when it
// is closed at once, before anything laid it out, and after the user moved it
// through the window manager. The new-mail list's close box marks nothing read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "caldb/memotools/MemoListDlg.h"
#include "caldb/memotools/MemoPadDlg.h"
#include "caldb/memotools/SearchDlg.h"
#include "core/AnimateWnd.h"
#include "core/Lumivera2001Dlg.h"
#include "core/ProfileNames.h"
#include "core/YearMonthDlg.h"
#include "mail/read/NewMailDlg.h"
#include "platform/MessageBox.h"
#include "settings/ControlPanel.h"
#include "shared/ModulePath.h"
#include "shared/account/AccountList.h"
#include "tests/mail/read/MailTestFiles.h"
#include "mail/MailCheckClient.h"
#include "mail/MailRecvDlg.h"
#include "tests/desktop/WindowRequests.h"
#include "tests/support/TestEnv.h"

namespace {

using lumitest::FramesExpected;

void Pump() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

void WaitUntilPlaced(CWnd& w, bool framed) { ASSERT_TRUE(lumitest::WaitUntilPlaced(w, framed)) << "not shown"; }

// A mail server that never answers: the receive dialog stays open, checking.
class SilentServer : public IMailCheckClient {
 public:
  int Start(const MailCheckRequest&) override { return 0; }
  void OnDnsReply(WPARAM, LPARAM) override {}
  void Abort() override {}
};

struct Stored {
  bool saved = false;
  int x = 0, y = 0, cx = 0, cy = 0;
};

// A window that keeps its placement: how it opens, where it is stored, and whether
// it restores its size or only its position.
struct WindowKind {
  const char* name;
  std::function<std::unique_ptr<CWnd>()> open;
  std::function<Stored()> load;
  std::function<void(const Stored&)> store;
  bool restoresSize;
  bool framed;
};

void PrintTo(const WindowKind& kind, std::ostream* os) { *os << kind.name; }

Stored LoadGeneral(int id) {
  SavedWindowRect r;
  Stored s;
  s.saved = TheProfileNames().LoadWindowRect(&r, id) != FALSE;
  s.x = r.x, s.y = r.y, s.cx = r.cx, s.cy = r.cy;
  return s;
}
void StoreGeneral(int id, const Stored& s) {
  TheProfileNames().SaveWindowRect(s.saved ? SavedWindowRect{s.x, s.y, s.cx, s.cy} : SavedWindowRect{}, id);
}

template <class Dlg>
std::unique_ptr<CWnd> Created(std::unique_ptr<Dlg> dlg) {
  EXPECT_TRUE(dlg->Create());
  return dlg;
}

const WindowKind kKinds[] = {
    {"YearMonth", [] { return Created(std::make_unique<CYearMonthDlg>()); }, [] { return LoadGeneral(156); },
     [](const Stored& s) { StoreGeneral(156, s); }, false, true},
    {"MemoSearch", [] { return Created(std::make_unique<CSearchDlg>()); }, [] { return LoadGeneral(190); },
     [](const Stored& s) { StoreGeneral(190, s); }, true, true},
    {"MemoList",
     [] {
       auto dlg = std::make_unique<CMemoListDlg>();
       dlg->SetMonth(2001, 5);
       return Created(std::move(dlg));
     },
     [] { return LoadGeneral(197); }, [](const Stored& s) { StoreGeneral(197, s); }, true, true},
    {"SettingsSheet",
     [] {
       auto sheet = std::make_unique<CControlPanel>();
       EXPECT_TRUE(sheet->Create(nullptr));
       return std::unique_ptr<CWnd>(std::move(sheet));
     },
     [] { return LoadGeneral(0); }, [](const Stored& s) { StoreGeneral(0, s); }, false, true},
    {"NewMailList", [] {
       auto list = std::make_unique<CNewMailDlg>();
       EXPECT_TRUE(list->Create(CNewMailDlg::kTemplateId));
       return std::unique_ptr<CWnd>(std::move(list));
     },
     [] { return LoadGeneral(199); }, [](const Stored& s) { StoreGeneral(199, s); }, true, true},
    {"MailReceive",
     [] {
       auto dlg = std::make_unique<CMailRecvDlg>();
       dlg->SetClientFactoryForTesting([] { return std::make_unique<SilentServer>(); });
       return Created(std::move(dlg));
     },
     [] { return LoadGeneral(198); }, [](const Stored& s) { StoreGeneral(198, s); }, false, true},
    {"MemoPad",
     [] {
       auto pad = std::make_unique<CMemoPadDlg>();
       EXPECT_TRUE(pad->Create());
       return std::unique_ptr<CWnd>(std::move(pad));
     },
     [] {
       Stored s;
       s.saved = TheProfileNames().GetMemoPadRect(&s.x, &s.y, &s.cx, &s.cy) != FALSE;
       return s;
     },
     [](const Stored& s) {
       if (s.saved)
         TheProfileNames().SetMemoPadRect(s.x, s.y, s.cx, s.cy);
       else
         TheProfileNames().SetMemoPadRect(-1, -1, -1, -1);
     },
     false, false},
    {"MainWindow", [] { return Created(std::make_unique<CLumivera2001Dlg>()); },
     [] {
       Stored s;
       s.saved = TheProfileNames().GetMainWindowRect(&s.x, &s.y, &s.cx, &s.cy) != FALSE;
       return s;
     },
     [](const Stored& s) {
       if (s.saved)
         TheProfileNames().SetMainWindowRect(s.x, s.y, s.cx, s.cy);
       else
         TheProfileNames().SetMainWindowRect(-1, -1, -1, -1);
     },
     true, true},
};

// Two new mails in a profile, so that the new-mail list shows itself; their paths.
std::vector<std::string> StoreTwoNewMails() {
  CModulePath::OverrideForTesting(lumitest::MakeTempDir("program"));
  CAccountList accounts;
  accounts.SetPaths();
  accounts.Load();
  MailProfile p;
  p.field[MailProfile::kName] = "home";
  EXPECT_EQ(accounts.Add(p), 1);
  EXPECT_GT(accounts.Save(), 0);
  CAccountList::Position pos = accounts.GetHeadPosition();
  const std::string folder = accounts.GetNext(pos).Folder();
  std::vector<std::string> paths;
  std::string index;
  for (int i = 0; i < 2; ++i) {
    paths.push_back(folder + "/msg0000000" + std::to_string(i) + ".mdt");
    mailtest::WriteStoredMail(paths.back(),
                              "From: a@example.jp\r\nSubject: s\r\nDate: Mon, 1 Jan 2024 10:00:00 +0900\r\n\r\nx\r\n.\r\n");
    index += paths.back() + "\r\n";
  }
  lumitest::WriteFile(folder + "/newmessage.txt", index);
  return paths;
}

class Placement : public ::testing::TestWithParam<WindowKind> {
 protected:
  void SetUp() override {
    SetAnimationTimeScale(0);
    SetMessageBoxHook([](const MessageBoxCall&) { return IDOK; });
    TheProfileNames().SetStartingMusic(0);
    TheProfileNames().SetEndingMusic(0);
    StoreTwoNewMails();
    GetParam().store(Stored{});
  }
  void TearDown() override {
    SetMessageBoxHook(nullptr);
    CModulePath::OverrideForTesting("");
  }
};

TEST_P(Placement, ReopensWhereAndAsLargeAsItWasClosed) {
  const WindowKind& kind = GetParam();
  // The template's size, and what a first close stores.
  QSize templateSize;
  {
    std::unique_ptr<CWnd> w = kind.open();
    WaitUntilPlaced(*w, kind.framed);
    templateSize = w->size();
    // On the run's desktop the window manager is there.
    if (kind.framed && (FramesExpected() || std::getenv("LUMI_DESKTOP_STATE"))) {
      EXPECT_GT(w->frameGeometry().height(), w->geometry().height()) << "the window manager adds a frame";
    }
    w->DestroyWindow();
  }
  const Stored first = kind.load();
  ASSERT_TRUE(first.saved);
  EXPECT_EQ(QSize(first.cx, first.cy), templateSize);

  // A place of the user's, and for the windows that keep it, a size.
  const QSize size = kind.restoresSize ? templateSize + QSize(37, 23) : templateSize;
  kind.store(Stored{true, 180, 140, size.width(), size.height()});
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::unique_ptr<CWnd> w = kind.open();
    WaitUntilPlaced(*w, kind.framed);
    EXPECT_EQ(w->geometry(), QRect(QPoint(180, 140), size));
    w->DestroyWindow();
    const Stored s = kind.load();
    EXPECT_TRUE(s.saved);
    EXPECT_EQ(QRect(s.x, s.y, s.cx, s.cy), QRect(QPoint(180, 140), size));
  }
  if (!FramesExpected()) return;
  // Moved by the user through the window manager, it reopens where it was left.
  QRect left;
  {
    std::unique_ptr<CWnd> w = kind.open();
    WaitUntilPlaced(*w, kind.framed);
    ASSERT_TRUE(lumitest::MoveByTheWindowManager(*w, 320, 260));
    left = w->geometry();
    w->DestroyWindow();
  }
  std::unique_ptr<CWnd> w = kind.open();
  WaitUntilPlaced(*w, kind.framed);
  EXPECT_EQ(w->geometry(), left);
  w->DestroyWindow();
}

TEST_P(Placement, ClosedAtOnceItKeepsItsPlaceAndSize) {
  const WindowKind& kind = GetParam();
  std::unique_ptr<CWnd> probe = kind.open();
  const QSize templateSize = probe->size();
  probe->DestroyWindow();
  // Never laid out and never placed: what it stores is no smaller than its template.
  const Stored unplaced = kind.load();
  if (unplaced.saved) {
    EXPECT_GE(unplaced.cx, templateSize.width());
    EXPECT_GE(unplaced.cy, templateSize.height());
  }

  const QSize size = kind.restoresSize ? templateSize + QSize(11, 7) : templateSize;
  kind.store(Stored{true, 260, 190, size.width(), size.height()});
  for (int round = 0; round < 3; ++round) {
    std::unique_ptr<CWnd> w = kind.open();
    w->DestroyWindow();
  }
  const Stored s = kind.load();
  EXPECT_TRUE(s.saved);
  EXPECT_EQ(QRect(s.x, s.y, s.cx, s.cy), QRect(QPoint(260, 190), size));
  Pump();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, Placement, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<WindowKind>& p) { return std::string(p.param.name); });

// The new-mail list closed by the window manager's close box (on openbox, the
// close request a close box or Alt+F4 sends; elsewhere the close event it becomes):
// it closes as "閉じる" does, and both mails are still new.
TEST(CloseBox, TheNewMailListClosedByTheWindowManagerLeavesEveryMailNew) {
  SetAnimationTimeScale(0);
  SetMessageBoxHook([](const MessageBoxCall&) { return IDOK; });
  const std::vector<std::string> mails = StoreTwoNewMails();
  const std::string index = lumitest::ReadFile(mails[0].substr(0, mails[0].rfind('/')) + "/newmessage.txt");
  auto list = std::make_unique<CNewMailDlg>();
  ASSERT_TRUE(list->Create(CNewMailDlg::kTemplateId));
  WaitUntilPlaced(*list, true);
  ASSERT_EQ(list->GetList().GetItemCount(), 2);
  ASSERT_TRUE(lumitest::CloseLikeTheCloseBox(*list));
  QDeadlineTimer deadline(10000);
  while (list->IsAlive() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(list->IsAlive()) << "the list did not close";
  for (const std::string& mail : mails) EXPECT_TRUE(lumitest::FileExists(mail)) << mail;
  EXPECT_EQ(lumitest::ReadFile(mails[0].substr(0, mails[0].rfind('/')) + "/newmessage.txt"), index);
  SetMessageBoxHook(nullptr);
  CModulePath::OverrideForTesting("");
}

// The same cases offscreen (no window manager; Qt's own frame margins) and on an X
// display without a window manager.
class PlacementElsewhere : public ::testing::TestWithParam<bool> {};

TEST_P(PlacementElsewhere, EveryWindowReopensInPlace) {
  if (lumitest::RunningElsewhere()) GTEST_SKIP() << "runs the cases, not itself";
  std::string output;
  EXPECT_EQ(lumitest::RunCasesWithoutWindowManager("EveryWindow/Placement.*:CloseBox.*", GetParam(), &output), 0) << output;
}

INSTANTIATE_TEST_SUITE_P(WithoutWindowManager, PlacementElsewhere, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return std::string(p.param ? "OnX11" : "Offscreen");
                         });

}  // namespace
