#pragma once
// Shared helpers of the test programs.
#include <ctime>
#include <string>

namespace lumitest {

// The per-process temporary root (holds config/ and runtime/ and anything a test makes).
const std::string& TestRoot();
void SetTestRoot(const std::string& path);

// A fresh, empty folder under the test root.
std::string MakeTempDir(const std::string& prefix = "dir");
// A fresh, empty folder whose path holds Japanese text and a character that CP932
// cannot hold (".../壁紙/josé"), as a user's pictures may lie. Its UTF-8 path;
// fsys::FromFsPath gives the system's path of it.
std::string MakeNonCp932TempDir();

// The program folder of the build (build/bin) and the source tree.
std::string BuildBinDir();
std::string SourceDir();

// Whole-file helpers (bytes as they are).
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// A local time (month 1 to 12) for the injected clocks, and noon of a day, which
// no change of summer time moves to another date. Both are in the zone that the
// process runs in (TZ; the suite runs in UTC and in Asia/Tokyo).
std::time_t LocalTime(int year, int month, int day, int hour, int minute = 0, int second = 0);
std::time_t LocalNoon(int year, int month, int day);

// The users' zone, nine hours ahead of UTC: 00:05 there is 15:05 UTC of the day
// before, so a day taken in the wrong zone shows.
inline constexpr const char* kUsersZone = "Asia/Tokyo";

// Runs the process in a zone (TZ) while it lives, and in the zone it found after.
// A zone without data on the machine fails the test (the C library would take it
// as UTC without a word).
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone = kUsersZone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  bool m_hadZone = false;
  std::string m_oldZone;
};

}  // namespace lumitest
