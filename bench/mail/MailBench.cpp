// Mail check against a dovecot mailbox on loopback: 1,000 mails of 10 KB, fetched
// and stored by a first check, then a second check that finds nothing new.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "mail/Pop3.h"
#include "tests/mail/Pop3Run.h"
#include "tests/mail/dovecot/DovecotServer.h"

namespace {

// Gives exactly 10,240 bytes for the numbers used here. Mail 0 has a 95-byte header; 133 lines of
// 76 bytes bring it to 10,203, then 36 x's and the newline fill the rest. The number in Message-ID
// keeps the mails distinct.
std::string TenKilobyteMail(int i) {
  std::string mail = "From: sender@example.jp\nTo: taro@example.jp\nSubject: bench " + std::to_string(i) +
                     "\nMessage-ID: <bench-" + std::to_string(i) + "@example.jp>\n\n";
  const std::string line = "0123456789 abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789\n";
  while (mail.size() + line.size() <= 10 * 1024) mail += line;
  // The 1 taken off keeps room for the newline added on return.
  mail.append(10 * 1024 - mail.size() - 1, 'x');
  return mail + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QTemporaryDir root;
  // Keeps the user's own settings out of the run.
  setenv("XDG_CONFIG_HOME", (root.path() + "/config").toUtf8().constData(), 1);

  std::string error;
  auto server = lumitest::DovecotServer::Start(&error);
  if (!server) {
    std::fprintf(stderr, "cannot start dovecot: %s\n", error.c_str());
    return 1;
  }
  constexpr int kMails = 1000;
  const std::string user = server->AddUser("bench", "pw");
  // Delivered before any clock starts, so filling the mailbox is in none of the figures.
  for (int i = 0; i < kMails; ++i) server->Deliver(user, TenKilobyteMail(i));

  // Both checks use this one folder: the second can find nothing new only where the first has left
  // its id lists.
  const std::string folder = (root.path() + "/usr00000000").toStdString();
  QDir().mkpath(QString::fromStdString(folder));
  lumitest::Pop3Login login;
  login.port = static_cast<unsigned>(server->Port());
  login.user = user;
  login.password = "pw";
  login.timeoutMs = 60000;
  login.collectTraces = false;

  // The whole first check: fetching, and storing the mails with the id lists.
  QElapsedTimer firstWhole;
  // Spans the whole call, while `first.elapsedMs` is the time the check itself reports; the two
  // are printed as separate figures.
  firstWhole.start();
  const auto first = lumitest::RunPop3Check(login, folder);
  const long long firstWholeMs = firstWhole.elapsed();
  const auto second = lumitest::RunPop3Check(login, folder);
  // Figures are printed only when both checks finished, the first with all 1,000 mails and the
  // second with none; otherwise the server's log tail goes to stderr and the exit code is 1.
  if (first.result != CPop3::kResultDone || first.newMails != kMails || second.result != CPop3::kResultDone ||
      second.newMails != 0) {
    std::fprintf(stderr, "unexpected results: %d %u / %d %u\n%s\n", first.result, first.newMails, second.result,
                 second.newMails, server->LogTail().c_str());
    return 1;
  }
  std::printf("first_fetch_mails: %d mails\n", kMails);
  std::printf("first_fetch_ms: %lld ms\n", first.elapsedMs);
  // An elapsed time of 0 ms counts as 1 to avoid dividing by zero; 2,500 ms would give 400
  // mails/s.
  std::printf("first_fetch_rate: %.0f mails/s\n",
              kMails * 1000.0 / static_cast<double>(first.elapsedMs ? first.elapsedMs : 1));
  std::printf("first_fetch_and_store_ms: %lld ms\n", firstWholeMs);
  std::printf("first_fetch_and_store_rate: %.0f mails/s\n",
              kMails * 1000.0 / static_cast<double>(firstWholeMs ? firstWholeMs : 1));
  std::printf("second_check_ms: %lld ms\n", second.elapsedMs);
  return 0;
}
