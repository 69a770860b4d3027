// Frames shown straight through OpenGL in a window of a real X display (an
// Xvfb of its own): the peer compares them with the frames read back and
// painted by Qt. The suite itself runs on the offscreen platform, where the
// read-back path stays.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Runs one check of glwindow_peer on a new Xvfb; its exit status and output.
std::pair<int, std::string> RunPeer(const char* check, bool askForGl = true) {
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
  // Here the software rasteriser draws, for which the window path is chosen
  // only when asked for.
  if (askForGl)
    env.insert(QStringLiteral("LUMI_GL_WINDOW"), QStringLiteral("1"));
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

// The scene byte for byte, the frame-rate text and the ticker within 2 levels
// per channel (they are blended over the scene in GL instead of drawn on it;
// measured: identical here).
TEST(GlWindow, ShowsThePictureOfTheReadBackPathAndReadsItBackAfterTheSwap) {
  const auto [status, output] = RunPeer("same-picture");
  EXPECT_EQ(status, 0) << output;
}

TEST(GlWindow, TheFrameRateTextReachesTheWindow) {
  const auto [status, output] = RunPeer("overlay");
  EXPECT_EQ(status, 0) << output;
}

TEST(GlWindow, AResizeMakesTheSurfaceAnewAtTheNewSize) {
  const auto [status, output] = RunPeer("resize");
  EXPECT_EQ(status, 0) << output;
}

// Mesa's software rasteriser sends every swapped frame through the X
// connection, slower than Qt's shared-memory copy of a read-back frame: its
// frames keep the read-back path unless the window path is asked for.
TEST(GlWindow, ASoftwareRasteriserKeepsTheReadBackPathByDefault) {
  const auto [status, output] = RunPeer("default", false);
  if (status == 3) GTEST_SKIP() << "a GPU draws here: " << output;
  EXPECT_EQ(status, 0) << output;
}

}  // namespace
