// Opening in the user's viewer, with a stand-in opener on PATH that records what it
// was asked and ends as the address says.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <cstdlib>
#include <optional>

#include "platform/Process.h"
#include "tests/support/TestEnv.h"

namespace {

class StandInOpener {
 public:
  explicit StandInOpener(bool present) : m_dir(lumitest::MakeTempDir("bin")), m_oldPath(std::getenv("PATH")) {
    if (present) {
      lumitest::WriteFile(m_dir + "/xdg-open",
                          "#!/bin/sh\n"
                          "printf '%s\\n' \"$1\" >> \"${0%/*}/asked\"\n"
                          "case \"$1\" in *fails*) exit 4 ;; esac\n"
                          "exit 0\n");
      ::chmod((m_dir + "/xdg-open").c_str(), 0755);
    }
    // Only the stand-in: no xdg-open of the machine can be reached.
    setenv("PATH", (m_dir + ":/nonexistent").c_str(), 1);
  }
  ~StandInOpener() { setenv("PATH", m_oldPath.c_str(), 1); }
  std::string Asked() const { return lumitest::ReadFile(m_dir + "/asked"); }

 private:
  std::string m_dir;
  std::string m_oldPath;
};

// Runs the event loop until the opener has answered (or a generous guard passes).
std::optional<bool> OpenAndWait(const std::string& target) {
  QObject context;
  std::optional<bool> answer;
  ShellOpenReported(target, &context, [&](bool opened) { answer = opened; });
  QElapsedTimer t;
  t.start();
  while (!answer && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return answer;
}

TEST(ShellOpen, TheOpenersExitStatusDecides) {
  struct Case {
    const char* target;
    bool openerPresent;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.org/", true, true},
      {"https://example.org/fails", true, false},
      {"https://example.org/", false, false},  // no opener at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + (c.openerPresent ? "" : " without opener"));
    StandInOpener opener(c.openerPresent);
    std::optional<bool> answer = OpenAndWait(c.target);
    ASSERT_TRUE(answer.has_value()) << "no answer";
    EXPECT_EQ(*answer, c.opened);
    if (c.openerPresent) {
      EXPECT_EQ(opener.Asked(), std::string(c.target) + "\n");
    }
  }
}

TEST(ShellOpen, NoAnswerReachesAContextThatIsGone) {
  StandInOpener opener(true);
  bool called = false;
  {
    QObject context;
    ShellOpenReported("https://example.org/", &context, [&](bool) { called = true; });
  }
  QElapsedTimer t;
  t.start();
  while (opener.Asked().empty() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // The opener's end comes after its question; it must reach nobody. Let it end and
  // its process object go (deferred deletes run only when asked for outside a loop),
  // so that nothing of it is left when the test program exits.
  t.restart();
  while (t.elapsed() < 3000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_FALSE(opener.Asked().empty());
  EXPECT_FALSE(called);
}

}  // namespace
