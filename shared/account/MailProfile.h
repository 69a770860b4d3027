#pragma once
// One mail profile (account): 30 text fields in CP932, numbered 0 to 29. The
// fields without a name here are kept and saved unchanged.
#include <array>
#include <string>

struct MailProfile {
  static constexpr int kFieldCount = 30;
  enum Field {
    kName = 0,      // the key of every lookup, compared exactly
    kUser = 3,      // POP3 user name
    kPassword = 4,  // POP3 password (usable form in memory; protected in the store)
    kServer = 5,    // host name or dotted IPv4 address
    kFolder = 7,    // the profile's mail folder, made when the profile is added
    kApop = 9,      // "yes" logs in with APOP; anything else with USER and PASS
  };

  std::array<std::string, kFieldCount> field;

  const std::string& Name() const { return field[kName]; }
  const std::string& User() const { return field[kUser]; }
  const std::string& Password() const { return field[kPassword]; }
  const std::string& Server() const { return field[kServer]; }
  const std::string& Folder() const { return field[kFolder]; }
  bool UsesApop() const { return field[kApop] == "yes"; }
};
