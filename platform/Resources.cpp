/*
 * Looks up data linked into the program. Resources are searched linearly and returned as views of
 * the program's own memory, without a copy; strings go through a map that is built on first use.
 */
#include "platform/Resources.h"

#include <strings.h>

#include <mutex>
#include <unordered_map>

#include "platform/Cp932.h"
#include "platform/ResourceTable.h"

namespace {

// The lengths are compared first, so a mere prefix does not match and a view without a terminator
// is not read past its end.
bool SameNoCase(std::string_view a, const char* b) {
  return a.size() == std::char_traits<char>::length(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

// Texts are kept as UTF-8 in the binary and converted once, on first use.
const std::unordered_map<unsigned, std::string>& StringTable() {
  static const std::unordered_map<unsigned, std::string> table = [] {
    std::unordered_map<unsigned, std::string> t;
    // emplace keeps the first text when an id occurs twice.
    for (std::size_t i = 0; i < lumi_string_count; ++i)
      t.emplace(lumi_strings[i].id, cp932::FromUtf8(lumi_strings[i].utf8));
    return t;
  }();
  return table;
}

}  // namespace

std::optional<ResourceBytes> FindResource(std::string_view type, std::string_view name) {
  for (std::size_t i = 0; i < lumi_resource_count; ++i) {
    const LumiResourceEntry& e = lumi_resources[i];
    if (SameNoCase(type, e.type) && SameNoCase(name, e.name))
      return ResourceBytes(e.begin, static_cast<std::size_t>(e.end - e.begin));
  }
  return std::nullopt;
}

std::optional<ResourceBytes> FindResource(std::string_view type, unsigned id) {
  // Numbered resources are stored under their decimal text: id 101 finds the name "101".
  return FindResource(type, std::to_string(id));
}

std::string LoadString(unsigned id) {
  const auto& t = StringTable();
  auto it = t.find(id);
  return it == t.end() ? std::string() : it->second;
}

bool HasString(unsigned id) { return StringTable().count(id) != 0; }
