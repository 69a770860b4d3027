/*
 * Splits a Content-Type value by hand, working on views into the caller's text and copying only
 * what it returns. The type is whatever precedes the first ";" or "(", and parameters are then
 * taken from one ";" to the next until the name matches. A malformed or missing parameter gives an
 * empty string, so callers cannot tell it from an empty value.
 */
#include "mail/read/ContentType.h"

#include "platform/Cp932.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool SameNoCase(std::string_view a, std::string_view b) { return cp932::CompareNoCase(a, b) == 0; }

}  // namespace

std::string MediaTypeOf(std::string_view contentType) {
  std::string_view type = contentType.substr(0, contentType.find_first_of(";("));
  std::string lower(Trim(type));
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

std::string ContentTypeParameter(std::string_view contentType, std::string_view name) {
  std::size_t at = contentType.find(';');
  while (at != std::string_view::npos) {
    std::string_view rest = contentType.substr(at + 1);
    const std::size_t eq = rest.find('=');
    const std::size_t semi = rest.find(';');
    if (eq == std::string_view::npos) break;
    // With "text/plain; format; charset=x", at is 10 and semi 7, so at moves to 18, the second
    // ";".
    if (semi < eq) {  // a parameter without a value
      at += 1 + semi;
      continue;
    }
    const std::string_view key = Trim(rest.substr(0, eq));
    std::string_view value = rest.substr(eq + 1);
    while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
    std::string text;
    std::size_t used = 0;  // bytes of value that the parameter's value takes
    if (!value.empty() && value.front() == '"') {
      used = 1;
      while (used < value.size() && value[used] != '"') {
        // A backslash is dropped and the character after it taken literally, so an escaped quote
        // does not end the value.
        if (value[used] == '\\' && used + 1 < value.size()) ++used;
        text += value[used++];
      }
    } else {
      while (used < value.size() && !IsBlank(value[used]) && value[used] != ';' && value[used] != '(')
        text += value[used++];
    }
    if (SameNoCase(key, name)) return text;
    // Searching from used skips a ";" inside quotes, as a boundary may contain one.
    const std::size_t next = value.find(';', used);
    if (next == std::string_view::npos) break;
    at = static_cast<std::size_t>(value.data() + next - contentType.data());
  }
  return {};
}

bool IsUtf8Charset(std::string_view charset) { return SameNoCase(charset, "utf-8") || SameNoCase(charset, "utf8"); }
