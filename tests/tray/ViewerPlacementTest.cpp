// The saved-mail viewer reopens at exactly the rectangle it was closed with, on the
// test desktop (openbox's frames), offscreen and on an X display without a window
// manager; also when it is closed at once, before anything laid it out, and when
// its close box closes it.
#include <gtest/gtest.h>

#include <QTimer>

#include <cstdlib>

#include <functional>
#include <memory>
#include <string>

#include "platform/MessageBox.h"
#include "shared/ModulePath.h"
#include "tests/desktop/WindowRequests.h"
#include "tests/support/TestEnv.h"
#include "tray/OldMailDlg.h"
#include "tray/TraymateProfileNames.h"

namespace {

class ViewerPlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    CModulePath::OverrideForTesting(lumitest::MakeTempDir("program"), "Traymate");
    SetMessageBoxHook([](const MessageBoxCall&) { return IDOK; });
  }
  void TearDown() override {
    SetMessageBoxHook(nullptr);
    CModulePath::OverrideForTesting("");
  }
  // Runs the viewer; `whileOpen` runs once its modal loop runs.
  static void Run(const std::function<void(COldMailDlg&)>& whileOpen) {
    COldMailDlg dlg;
    QTimer::singleShot(0, &dlg, [&] { whileOpen(dlg); });
    dlg.DoModal();
  }
  static bool Stored(RECT* r) { return CTraymateProfileNames().LoadWindowRect(COldMailDlg::IDD, r) != FALSE; }
};

TEST_F(ViewerPlacement, ReopensAtTheRectangleItWasClosedWith) {
  QSize templateSize;
  Run([&](COldMailDlg& dlg) {
    EXPECT_TRUE(lumitest::WaitUntilPlaced(dlg, true));
    templateSize = dlg.size();
    if (lumitest::FramesExpected() || std::getenv("LUMI_DESKTOP_STATE")) {
      EXPECT_GT(dlg.frameGeometry().height(), dlg.geometry().height()) << "the window manager adds a frame";
    }
    SendCommand(&dlg, IDOK);
  });
  RECT first{};
  ASSERT_TRUE(Stored(&first));
  EXPECT_EQ(QSize(first.Width(), first.Height()), templateSize);

  CTraymateProfileNames().SaveWindowRect(COldMailDlg::IDD, RECT{180, 140, 180 + 640, 140 + 400});
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    QRect shown;
    Run([&](COldMailDlg& dlg) {
      EXPECT_TRUE(lumitest::WaitUntilPlaced(dlg, true));
      shown = dlg.geometry();
      // The last round closes by the close box, which stores the rectangle too.
      if (round == 2)
        EXPECT_TRUE(lumitest::CloseLikeTheCloseBox(dlg));
      else
        SendCommand(&dlg, IDOK);
    });
    EXPECT_EQ(shown, QRect(180, 140, 640, 400));
    RECT r{};
    ASSERT_TRUE(Stored(&r));
    EXPECT_EQ(r, (RECT{180, 140, 820, 540}));
  }
}

TEST_F(ViewerPlacement, ClosedAtOnceItStoresNoSmallerRectangle) {
  // Without a stored rectangle: its template's size, one pixel taller, at least.
  QSize templateSize;
  Run([&](COldMailDlg& dlg) {
    templateSize = dlg.size();
    SendCommand(&dlg, IDOK);
  });
  RECT r{};
  if (Stored(&r)) {
    EXPECT_GE(r.Width(), templateSize.width());
    EXPECT_GE(r.Height(), templateSize.height());
  }
  CTraymateProfileNames().SaveWindowRect(COldMailDlg::IDD, RECT{260, 190, 260 + 500, 190 + 300});
  for (int round = 0; round < 3; ++round) Run([](COldMailDlg& dlg) { SendCommand(&dlg, IDOK); });
  ASSERT_TRUE(Stored(&r));
  EXPECT_EQ(r, (RECT{260, 190, 760, 490}));
}

class ViewerPlacementElsewhere : public ::testing::TestWithParam<bool> {};

TEST_P(ViewerPlacementElsewhere, ReopensInPlace) {
  if (lumitest::RunningElsewhere()) GTEST_SKIP() << "runs the cases, not itself";
  std::string output;
  EXPECT_EQ(lumitest::RunCasesWithoutWindowManager("ViewerPlacement.*", GetParam(), &output), 0) << output;
}

INSTANTIATE_TEST_SUITE_P(WithoutWindowManager, ViewerPlacementElsewhere, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return std::string(p.param ? "OnX11" : "Offscreen");
                         });

}  // namespace
