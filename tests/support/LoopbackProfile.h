#pragma once
// A mail profile that reads a mailbox of the test's own POP3 server.
#include <string>

namespace lumitest {

// Stores the profile "loopback" (`user`, `password`, server 127.0.0.1) in the
// account store of the program folder `programDir` (a UTF-8 path) and gives the
// mail folder the store chose for it. Fails the test on the way (check with
// ASSERT_NO_FATAL_FAILURE).
void AddLoopbackProfile(const std::string& programDir, const std::string& user, const std::string& password,
                        std::string* mailFolder);

}  // namespace lumitest
