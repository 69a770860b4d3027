/*
 * Gives the test programs their scratch folders, whole-file reads and writes, and local times in a
 * chosen zone. SetTestRoot has to run before a folder is made, because MakeTempDir puts each one
 * directly under that root. A folder that cannot be made throws, whereas ReadFile gives an empty
 * string for a file it cannot open.
 */
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lumitest {
namespace {
std::string g_root;
std::atomic<int> g_counter{0};
}  // namespace

const std::string& TestRoot() { return g_root; }
void SetTestRoot(const std::string& path) { g_root = path; }

// The raised counter keeps names apart even for one prefix: "dir-1", then "dir-2".
std::string MakeTempDir(const std::string& prefix) {
  std::string path = g_root + "/" + prefix + "-" + std::to_string(++g_counter);
  if (mkdir(path.c_str(), 0700) != 0) throw std::runtime_error("cannot make " + path);
  return path;
}

std::string MakeNonCp932TempDir() {
  std::string path = MakeTempDir("names") + "/壁紙";
  if (mkdir(path.c_str(), 0700) != 0) throw std::runtime_error("cannot make " + path);
  path += "/josé";
  if (mkdir(path.c_str(), 0700) != 0) throw std::runtime_error("cannot make " + path);
  return path;
}

std::string BuildBinDir() { return LUMI_BIN_DIR; }
std::string SourceDir() { return LUMI_SOURCE_DIR; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// January 2026 becomes tm_year 126 and tm_mon 0.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // -1 leaves it to mktime to find out whether summer time applies on that date.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

std::time_t LocalNoon(int year, int month, int day) { return LocalTime(year, month, day, 12); }

ScopedTimeZone::ScopedTimeZone(const char* zone) {
  if (const char* old = std::getenv("TZ")) {
    m_hadZone = true;
    m_oldZone = old;
  }
  if (!FileExists(std::string("/usr/share/zoneinfo/") + zone))
    ADD_FAILURE() << "no zone data for " << zone << " (Debian package tzdata)";
  setenv("TZ", zone, 1);
  // localtime_r reads TZ only once unless told again.
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  // A TZ that was unset is removed again, since an empty one would not mean the machine's own
  // zone.
  if (m_hadZone)
    setenv("TZ", m_oldZone.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace lumitest
