// Frames shown without Qt in a window of a real X display (an Xvfb of its
// own, without a window manager): the peer compares them with the frames read
// back and painted by Qt. The suite itself runs on the offscreen platform,
// where the read-back path stays.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include <memory>
#include <string>

#include "tests/desktop/DesktopSession.h"

namespace {

// How the peer's frames reach its window: the value of LUMI_GL_WINDOW, or
// nullptr for the default (for the software rasteriser here: shared memory).
constexpr const char* kSurface = "1";
constexpr const char* kReadBack = "0";
constexpr const char* kByDefault = nullptr;

// Runs one check of glwindow_peer on a new X display; its exit status and output.
std::pair<int, std::string> RunPeer(const char* check, const char* path) {
  // A bare display: no window manager moves or frames the peer's window.
  lumitest::DesktopSession::Options bare;
  bare.windowManager = false;
  bare.tray = false;
  std::string error;
  const std::unique_ptr<lumitest::DesktopSession> desktop = lumitest::DesktopSession::Start(bare, &error);
  if (!desktop) return {-1, error};
  QProcess peer;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(desktop->Display()));
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromStdString(desktop->BusAddress()));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  if (path)
    env.insert(QStringLiteral("LUMI_GL_WINDOW"), QString::fromLatin1(path));
  else
    env.remove(QStringLiteral("LUMI_GL_WINDOW"));
  peer.setProcessEnvironment(env);
  peer.setProcessChannelMode(QProcess::MergedChannels);
  peer.start(QCoreApplication::applicationDirPath() + QStringLiteral("/glwindow_peer"), {QString::fromLatin1(check)});
  const bool finished = peer.waitForFinished(60000);
  const std::string output = peer.readAll().toStdString();
  return {finished && peer.exitStatus() == QProcess::NormalExit ? peer.exitCode() : -1, output};
}

// Both ways to the window without Qt: a window surface swapped, and (the
// software rasteriser's default) the stripes read into memory shared with the
// X server, whose window pixels the peer reads back from the server.
class GlWindowPath : public testing::TestWithParam<const char*> {};

// The scene byte for byte, the frame-rate text and the ticker within 2 levels
// per channel (on a surface they are blended over the scene in GL instead of
// drawn on it; measured: identical here).
TEST_P(GlWindowPath, ShowsThePictureOfTheReadBackPathAndReadsItBackAfterTheSwap) {
  const auto [status, output] = RunPeer("same-picture", GetParam());
  EXPECT_EQ(status, 0) << output;
}

TEST_P(GlWindowPath, TheFrameRateTextReachesTheWindow) {
  const auto [status, output] = RunPeer("overlay", GetParam());
  EXPECT_EQ(status, 0) << output;
}

TEST_P(GlWindowPath, AResizeMakesTheSurfaceAnewAtTheNewSize) {
  const auto [status, output] = RunPeer("resize", GetParam());
  EXPECT_EQ(status, 0) << output;
}

INSTANTIATE_TEST_SUITE_P(Paths, GlWindowPath, testing::Values(kSurface, kByDefault),
                         [](const testing::TestParamInfo<const char*>& path) {
                           return std::string(path.param ? "Surface" : "SharedImage");
                         });

// Mesa's software rasteriser sends every swapped frame through the X
// connection, slower than a put from shared memory: its frames go that way
// unless a window surface is asked for.
TEST(GlWindow, ASoftwareRasteriserShowsThroughSharedMemoryByDefault) {
  const auto [status, output] = RunPeer("default", kByDefault);
  if (status == 3) GTEST_SKIP() << "a GPU draws here: " << output;
  EXPECT_EQ(status, 0) << output;
}

TEST(GlWindow, LeftOutFramesAreReadBackAndPaintedByQt) {
  const auto [status, output] = RunPeer("read-back", kReadBack);
  EXPECT_EQ(status, 0) << output;
}

}  // namespace
