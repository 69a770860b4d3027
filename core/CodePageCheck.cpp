#include "core/CodePageCheck.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/Cp932.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"

namespace {

constexpr unsigned IDS_OUTSIDE_CODE_PAGE = 5791;         // "%s" field, "%s" characters
constexpr unsigned IDS_OUTSIDE_CODE_PAGE_SECRET = 5792;  // "%s" field

// The format with each "%s" taken in turn from values.
std::string Fill(const std::string& format, std::initializer_list<std::string_view> values) {
  std::string out;
  auto next = values.begin();
  for (std::size_t i = 0; i < format.size(); i += cp932::CharLength(format, i)) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && next != values.end()) {
      out += *next++;
      ++i;
      continue;
    }
    out.append(format, i, cp932::CharLength(format, i));
  }
  return out;
}

}  // namespace

bool RefuseOutsideCodePage(std::string_view fieldLabel, std::string_view text, bool secret) {
  const std::vector<std::string> lacking = cp932::CharsOutsideCodePage(text);
  if (lacking.empty()) return false;
  if (secret) {
    AfxMessageBox(Fill(LoadString(IDS_OUTSIDE_CODE_PAGE_SECRET), {fieldLabel}), MB_ICONWARNING);
    return true;
  }
  // Each in its own brackets, so that a blank-like character is seen as well.
  std::string named;
  for (const std::string& c : lacking) named += CP932("「") + c + CP932("」");
  AfxMessageBox(Fill(LoadString(IDS_OUTSIDE_CODE_PAGE), {fieldLabel, named}), MB_ICONWARNING);
  return true;
}
