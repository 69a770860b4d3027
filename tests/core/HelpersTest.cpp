/*
 * Exercises three small helpers inside the test process: window animation, clickable links and the
 * program's path lookup. The link tests first replace the opener with a function, then let the
 * real one start a script found through PATH, whose exit status comes back through the event loop.
 * Opener, PATH and path override are shared by the process, so each test puts back or clears what
 * it changed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdlib>

#include "core/AnimateWnd.h"
#include "platform/Dialog.h"
#include "shared/LinkStatic.h"
#include "shared/ModulePath.h"
#include "tests/support/TestEnv.h"

namespace {

// A time scale of 0 removes the waiting, so only the end state is checked. Kinds 0, 2 and 3 end
// visible and 1 ends hidden; the unknown 4 still returns true but leaves the window as it was.
TEST(AnimateWnd, ShowsHidesAndIgnoresUnknownKinds) {
  SetAnimationTimeScale(0);
  CDialog d(0);
  d.Create(0, nullptr);
  d.hide();
  EXPECT_TRUE(AnimateWnd(&d, 4));
  EXPECT_FALSE(d.isVisible());
  for (int kind : {0, 2, 3}) {
    d.hide();
    EXPECT_TRUE(AnimateWnd(&d, kind));
    EXPECT_TRUE(d.isVisible()) << kind;
  }
  EXPECT_TRUE(AnimateWnd(&d, 1));
  EXPECT_FALSE(d.isVisible());
  EXPECT_TRUE(IsWin2000OrLater());
}

TEST(LinkStatic, OpensItsTextWhenNoAddressIsSetAndTurnsPurple) {
  std::vector<std::string> opened;
  CLinkStatic::SetOpenerForTesting([&](const std::string& a) {
    opened.push_back(a);
    return a != "bad";
  });
  CLinkStatic link;
  link.setText("https://example.org/");
  EXPECT_EQ(link.TextColor(), 0xFF0000u);
  EXPECT_TRUE(link.font().underline());
  link.OnClicked();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/"}));
  EXPECT_TRUE(link.IsVisited());
  EXPECT_EQ(link.TextColor(), 0x800080u);

  // An address that is set wins over the text: the opener gets "bad", not "shown text".
  CLinkStatic broken;
  broken.SetAddress("bad");
  broken.setText("shown text");
  broken.OnClicked();
  EXPECT_EQ(opened.back(), "bad");
  EXPECT_FALSE(broken.IsVisited());  // only beeps
  // The opener captures a local vector by reference, so it must be gone before the test returns.
  CLinkStatic::SetOpenerForTesting(nullptr);
}

// Without a test opener the real one runs (a stand-in xdg-open on PATH here): its
// exit status decides whether the link turns purple or only beeps.
TEST(LinkStatic, TurnsPurpleOnlyWhenTheOpenerSucceeds) {
  const std::string bin = lumitest::MakeTempDir("bin");
  // The script appends its argument to a file beside itself and exits with 3 for addresses
  // containing "fails". It uses shell built-ins only, because PATH will hold nothing but its
  // folder.
  lumitest::WriteFile(bin + "/xdg-open",
                      "#!/bin/sh\n"
                      "printf '%s\\n' \"$1\" >> \"${0%/*}/asked\"\n"
                      "case \"$1\" in *fails*) exit 3 ;; esac\n");
  ::chmod((bin + "/xdg-open").c_str(), 0755);
  const std::string oldPath = std::getenv("PATH");
  setenv("PATH", bin.c_str(), 1);
  for (const char* address : {"https://example.org/fails", "https://example.org/"}) {
    SCOPED_TRACE(address);
    CLinkStatic link;
    link.SetAddress(address);
    link.OnClicked();
    EXPECT_FALSE(link.IsVisited());  // not before the opener has ended
    QElapsedTimer t;
    t.start();
    while (lumitest::ReadFile(bin + "/asked").find(address) == std::string::npos && t.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const bool wanted = std::string(address).find("fails") == std::string::npos;
    while (link.IsVisited() != wanted && t.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // For the failing address the wait above ends at once, as the link is already unvisited; these
    // extra turns let a late, wrong change show.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(link.IsVisited(), wanted);
    EXPECT_EQ(link.TextColor(), wanted ? 0x800080u : 0xFF0000u);
  }
  setenv("PATH", oldPath.c_str(), 1);
}

// An override without a name uses "Lumivera2001" as the executable; an empty folder switches back
// to the running test binary.
TEST(ModulePath, FolderHasNoTrailingSlash) {
  CModulePath p;
  CModulePath::OverrideForTesting("/opt/lumi");
  EXPECT_EQ(p.GetModuleDir(), "/opt/lumi");
  EXPECT_EQ(p.GetModulePath(), "/opt/lumi/Lumivera2001");
  CModulePath::OverrideForTesting("");
  EXPECT_NE(p.GetModulePath().find("test_core"), std::string::npos);  // from /proc/self/exe
  EXPECT_EQ(p.GetModuleDir() + "/test_core", p.GetModulePath());
}

}  // namespace
