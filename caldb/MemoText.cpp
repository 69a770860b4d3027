#include "caldb/MemoText.h"

#include <vector>

#include "platform/Cp932.h"

namespace memotext {

namespace {

// Replaces each two-character pair first+second by the two bytes of with. The
// replacement is never a pair itself and keeps the length, so one walk leaves
// nothing for a walk that starts again from the beginning.
std::string ReplacePairs(std::string_view text, char first, char second, const char (&with)[3]) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size();) {
    std::size_t len = cp932::CharLength(out, i);
    if (len == 1 && out[i] == first && i + 1 < out.size() && out[i + 1] == second) {
      out[i] = with[0];
      out[i + 1] = with[1];
      i += 2;
      continue;
    }
    i += len;
  }
  return out;
}

}  // namespace

std::string Encode(std::string_view text) { return ReplacePairs(text, '\r', '\n', "\\n"); }

std::string Decode(std::string_view stored) { return ReplacePairs(stored, '\\', 'n', "\r\n"); }

namespace {

template <class CharLength>
std::string RemovePairs(std::string stored, CharLength charLength) {
  // Without the two bytes side by side there is no pair (most memos).
  if (stored.find("\\n") == std::string::npos) return stored;
  // Removing a pair never changes the characters before it, so removing the
  // first pair again and again comes to the same as cancelling each n against a
  // single-byte backslash just before it in what is kept so far.
  std::string out;
  out.reserve(stored.size());
  std::vector<bool> lastIsBackslash;  // per kept character: a single-byte backslash
  for (std::size_t i = 0; i < stored.size();) {
    std::size_t len = charLength(stored, i);
    if (len == 1 && stored[i] == 'n' && !lastIsBackslash.empty() && lastIsBackslash.back()) {
      out.pop_back();
      lastIsBackslash.pop_back();
    } else {
      out.append(stored, i, len);
      lastIsBackslash.push_back(len == 1 && stored[i] == '\\');
    }
    i += len;
  }
  return out;
}

}  // namespace

std::string RemoveLineBreaks(std::string stored) {
  return RemovePairs(std::move(stored), [](std::string_view s, std::size_t i) { return cp932::CharLength(s, i); });
}

std::string RemoveLineBreaksUtf8(std::string stored) {
  return RemovePairs(std::move(stored), [](std::string_view, std::size_t) { return std::size_t{1}; });
}

}  // namespace memotext
