/*
 * Turns a map of names and values into NAME=value lines and back, splitting each line at its first
 * '='.
 */
#include "tests/support/DesktopState.h"

#include <cstdio>
#include <fstream>

namespace lumitest {

bool ReadDesktopState(const std::string& path, DesktopState* state) {
  std::ifstream in(path);
  if (!in) return false;
  state->clear();
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t eq = line.find('=');
    // The value may hold '=' itself (a bus address does).
    if (eq != std::string::npos && eq > 0) (*state)[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return state->count("DISPLAY") == 1 && !state->at("DISPLAY").empty();
}

bool WriteDesktopState(const std::string& path, const DesktopState& state) {
  const std::string temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::trunc);
    for (const auto& [name, value] : state) out << name << '=' << value << '\n';
    // Checked before the rename, so a failed write leaves the old file in place. The end of the
    // block closes the stream first.
    if (!out.flush()) return false;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace lumitest
