/*
 * Makes the file name for a mail's saved text out of its subject. SavedMailBaseName drops
 * unsuitable characters and shortens the rest, or uses the local time if nothing remains;
 * SavedMailTarget then adds a counter if the name is taken. Names are walked by whole code page
 * 932 characters but measured in their file system form.
 */
#include "mail/read/SavedMailName.h"

#include <QDateTime>

#include <cstdio>
#include <string_view>

#include "platform/Cp932.h"
#include "platform/FileSystem.h"

namespace {

constexpr std::string_view kRemoved = "\\/:,.;*?\"<>|";
// A file name of the file system is at most 255 bytes (UTF-8); the longest form
// made here appends "_999.txt".
constexpr std::size_t kMaxFsName = 255;
constexpr std::size_t kLongestSuffix = 8;

std::string CutToFit(const std::string& name) {
  if (fsys::ToFsPath(name).size() + kLongestSuffix <= kMaxFsName) return name;
  std::string out;
  std::size_t fsBytes = 0;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t n = cp932::CharLength(name, i);
    const std::size_t charBytes = fsys::ToFsPath(name.substr(i, n)).size();
    // With three-byte characters the cut comes after 82 of them: 246 + 8 is 254, and one more
    // would make 257.
    if (fsBytes + charBytes + kLongestSuffix > kMaxFsName) break;
    out.append(name, i, n);
    fsBytes += charBytes;
    i += n;
  }
  return out;
}

}  // namespace

std::string SavedMailBaseName(const std::string& subject, std::time_t now) {
  std::string name;
  name.reserve(subject.size());
  for (std::size_t i = 0; i < subject.size();) {
    const std::size_t n = cp932::CharLength(subject, i);
    // Only single-byte characters are compared, because the second byte of a two-byte character
    // can equal a backslash.
    if (n == 1 && (kRemoved.find(subject[i]) != std::string_view::npos || subject[i] == '\0')) {
      ++i;
      continue;
    }
    name.append(subject, i, n);
    i += n;
  }
  if (name.empty()) {
    const QDateTime t = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(now));
    char text[40];
    std::snprintf(text, sizeof text, "Mail%04d%02d%02d_%02d%02d%02d", t.date().year(), t.date().month(), t.date().day(),
                  t.time().hour(), t.time().minute(), t.time().second());
    return text;
  }
  return CutToFit(name);
}

std::string SavedMailTarget(const std::string& folder, const std::string& name) {
  std::string target = folder + "/" + name + ".txt";
  // A taken "Hi.txt" leads to "Hi_2.txt", then "Hi_3.txt". Stopping at 999 keeps the ending within
  // kLongestSuffix.
  for (int counter = 2; fsys::Exists(target) && counter < 1000; ++counter)
    target = folder + "/" + name + "_" + std::to_string(counter) + ".txt";
  return target;
}
