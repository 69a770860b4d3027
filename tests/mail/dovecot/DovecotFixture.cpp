// Starts or stops the dovecot server that the mail tests of one test run share:
//   dovecot_fixture start <state file>   starts it and describes it in the file
//   dovecot_fixture stop <state file>    stops it and removes the file
#include "tests/mail/dovecot/DovecotServer.h"
#include "tests/support/FixtureStep.h"

int main(int argc, char** argv) {
  using lumitest::DovecotServer;
  return lumitest::RunFixtureStep<DovecotServer>(
      argc, argv, "dovecot", [](std::string* error) { return DovecotServer::Start(error); },
      [](const DovecotServer& s) { return "dovecot on 127.0.0.1:" + std::to_string(s.Port()) + " in " + s.Dir(); });
}
