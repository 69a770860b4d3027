#pragma once
// FNV-1a over bytes: short stable names for files that stand for longer keys.
#include <cstdint>
#include <string_view>

inline std::uint64_t Fnv1a64(std::string_view s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}
