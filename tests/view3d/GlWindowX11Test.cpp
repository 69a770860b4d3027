// Frames shown without Qt in a window of a real X display (an Xvfb of its
// own): the peer compares them with the frames read back and painted by Qt.
// The suite itself runs on the offscreen platform, where the read-back path
// stays.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace {

// How the peer's frames reach its window: the value of LUMI_GL_WINDOW, or
// nullptr for the default (for the software rasteriser here: shared memory).
constexpr const char* kSurface = "1";
constexpr const char* kReadBack = "0";
constexpr const char* kByDefault = nullptr;

// Runs one check of glwindow_peer on a new Xvfb; its exit status and output.
std::pair<int, std::string> RunPeer(const char* check, const char* path) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (xvfb.isEmpty()) return {-1, "Xvfb is not installed"};
  // -displayfd picks a free number and writes it to stdout.
  QProcess server;
  server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("800x600x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  if (!server.waitForStarted(10000)) return {-1, "Xvfb does not start"};
  QByteArray display;
  while (!display.contains('\n') && server.waitForReadyRead(10000)) display += server.readAllStandardOutput();
  display = display.trimmed();
  QProcess peer;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(display));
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
  server.terminate();
  server.waitForFinished(5000);
  if (display.isEmpty()) return {-1, "Xvfb gave no display"};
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
