// A settings store that cannot be read or written is told once per process, with
// its folder named, in a box and on standard error; reads give defaults and writes
// report their failure. Each case runs in a process of its own (once per process).
// The folder and the file are made read-only with chmod, with this thread's power
// to pass over permissions set aside, so the cases hold when the tests run as root.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "shared/SettingsStoreNotice.h"
#include "tests/support/PermissionsHold.h"
#include "tests/support/TestEnv.h"

namespace {

class SettingsStoreNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageBoxHook([this](const MessageBoxCall& call) {
      boxes.push_back(call);
      return IDOK;
    });
    InstallSettingsStoreNotice();
  }
  void TearDown() override {
    registry::SetFailureHandler(nullptr);
    SetMessageBoxHook(nullptr);
    ::chmod(Folder().c_str(), 0700);
    ::chmod(registry::StoreFilePath().c_str(), 0600);
  }
  static std::string Folder() {
    const std::string file = registry::StoreFilePath();
    return file.substr(0, file.rfind('/'));
  }
  // Points the store elsewhere and back, so that the next call opens the file anew.
  static void Reopen() {
    const std::string home = std::getenv("XDG_CONFIG_HOME");
    setenv("XDG_CONFIG_HOME", lumitest::MakeTempDir("elsewhere").c_str(), 1);
    registry::SectionExists("x");
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  }
  void ExpectToldOnce() {
    ASSERT_FALSE(LoadString(1030).empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, SettingsStoreNotice(Folder()).cp932);
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_NE(boxes[0].text.find(Folder()), std::string::npos) << "the folder is named";
  }
  std::vector<MessageBoxCall> boxes;
};

TEST_F(SettingsStoreNoticeTest, AReadOnlyFolderIsToldOnceAndEveryValueIsItsDefault) {
  ASSERT_EQ(::mkdir((std::string(std::getenv("XDG_CONFIG_HOME")) + "/velminandcorlet").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(Folder().c_str(), 0500), 0);
  lumitest::PermissionsHold hold;
  testing::internal::CaptureStderr();
  EXPECT_EQ(GetProfileInt("MainWindow", "xSize", -1), -1);
  EXPECT_FALSE(WriteProfileInt("MainWindow", "xSize", 640));
  EXPECT_EQ(GetProfileString("StaffScroll", "ScrollText", "none"), "none");
  EXPECT_FALSE(WriteProfileString("StaffScroll", "ScrollText", "mine"));
  const std::string err = testing::internal::GetCapturedStderr();
  ExpectToldOnce();
  EXPECT_NE(err.find(Folder()), std::string::npos) << err;
  EXPECT_EQ(err.find(Folder()), err.rfind(Folder())) << "once";
}

TEST_F(SettingsStoreNoticeTest, AReadOnlyFileIsToldBeforeAnyChangeIsLost) {
  ASSERT_TRUE(WriteProfileInt("MainWindow", "xSize", 640));
  EXPECT_TRUE(boxes.empty());
  ::chmod(registry::StoreFilePath().c_str(), 0400);
  lumitest::PermissionsHold hold;
  Reopen();
  testing::internal::CaptureStderr();
  EXPECT_EQ(GetProfileInt("MainWindow", "xSize", -1), 640) << "what is stored is still read";
  ExpectToldOnce();
  EXPECT_FALSE(WriteProfileInt("MainWindow", "xSize", 800));
  EXPECT_FALSE(WriteProfileString("StaffScroll", "ScrollText", "mine"));
  EXPECT_EQ(boxes.size(), 1u) << "once per process";
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(Folder()), std::string::npos) << err;
}

TEST_F(SettingsStoreNoticeTest, AStoreThatWorksSaysNothing) {
  EXPECT_EQ(GetProfileInt("MainWindow", "xSize", -1), -1);
  EXPECT_TRUE(WriteProfileInt("MainWindow", "xSize", 640));
  EXPECT_EQ(GetProfileInt("MainWindow", "xSize", -1), 640);
  EXPECT_TRUE(registry::DeleteValue("MainWindow", "xSize"));
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
