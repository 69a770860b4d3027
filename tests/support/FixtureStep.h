#pragma once
// The start and stop steps of a CTest fixture whose server outlives the step
// that starts it and is shared by the test processes through a state file:
//   <fixture> start <state file>   starts it and describes it in the file
//   <fixture> stop <state file>    stops it and removes the file
// Server has Attach(state file, error), Stop(), WriteState(state file) and
// KeepRunning().
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace lumitest {

template <class Server>
int RunFixtureStep(int argc, char** argv, const char* what,
                   const std::function<std::unique_ptr<Server>(std::string* error)>& start,
                   const std::function<std::string(const Server&)>& describe) {
  if (argc != 3 || (std::strcmp(argv[1], "start") != 0 && std::strcmp(argv[1], "stop") != 0)) {
    std::fprintf(stderr, "usage: %s start|stop <state file>\n", argv[0]);
    return 2;
  }
  const std::string state = argv[2];
  std::string error;
  // A server left by an earlier run that was cut off is stopped first.
  if (auto old = Server::Attach(state, &error)) old->Stop();
  std::remove(state.c_str());
  if (std::strcmp(argv[1], "stop") == 0) return 0;

  auto server = start(&error);
  if (!server) {
    std::fprintf(stderr, "cannot start %s: %s\n", what, error.c_str());
    return 1;
  }
  if (!server->WriteState(state)) {
    std::fprintf(stderr, "cannot write %s\n", state.c_str());
    return 1;
  }
  std::printf("%s\n", describe(*server).c_str());
  server->KeepRunning();  // for the tests; the stop step ends it
  return 0;
}

}  // namespace lumitest
