// Starts or stops the dovecot server that the mail tests of one test run share:
//   dovecot_fixture start <state file>   starts it and describes it in the file
//   dovecot_fixture stop <state file>    stops it and removes the file
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/mail/dovecot/DovecotServer.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "start") != 0 && std::strcmp(argv[1], "stop") != 0)) {
    std::fprintf(stderr, "usage: %s start|stop <state file>\n", argv[0]);
    return 2;
  }
  const std::string state = argv[2];
  std::string error;
  // A server left by an earlier run that was cut off is stopped first.
  if (auto old = lumitest::DovecotServer::Attach(state, &error)) old->Stop();
  std::remove(state.c_str());
  if (std::strcmp(argv[1], "stop") == 0) return 0;

  auto server = lumitest::DovecotServer::Start(&error);
  if (!server) {
    std::fprintf(stderr, "cannot start dovecot: %s\n", error.c_str());
    return 1;
  }
  if (!server->WriteState(state)) {
    std::fprintf(stderr, "cannot write %s\n", state.c_str());
    return 1;
  }
  std::printf("dovecot on 127.0.0.1:%d in %s\n", server->Port(), server->Dir().c_str());
  server->KeepRunning();  // for the tests; the stop step ends it
  return 0;
}
