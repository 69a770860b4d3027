/*
 * Keeps the test root, makes folders below it and reads and writes whole files. SetTestRoot has to
 * run before the first MakeTempDir, which builds its path from the root. A folder or file that
 * cannot be made throws, while ReadFile gives an empty string for a missing file.
 */
#include "tests/support/TestEnv.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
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

std::string MakeTempDir(const std::string& prefix) {
  // One counter serves all prefixes, so no name repeats within a process: "dir-1", then "names-2".
  std::string path = g_root + "/" + prefix + "-" + std::to_string(++g_counter);
  if (mkdir(path.c_str(), 0700) != 0) throw std::runtime_error("cannot make " + path);
  return path;
}

std::string MakeNonCp932TempDir() {
  std::string path = MakeTempDir("names") + "/壁紙";
  // mkdir makes one level at a time, so the outer folder comes first.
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

}  // namespace lumitest
