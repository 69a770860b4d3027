#include <gtest/gtest.h>

#include "core/AnimateWnd.h"
#include "platform/Dialog.h"
#include "shared/LinkStatic.h"
#include "shared/ModulePath.h"

namespace {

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

  CLinkStatic broken;
  broken.SetAddress("bad");
  broken.setText("shown text");
  broken.OnClicked();
  EXPECT_EQ(opened.back(), "bad");
  EXPECT_FALSE(broken.IsVisited());  // only beeps
  CLinkStatic::SetOpenerForTesting(nullptr);
}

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
