#pragma once
// Shared helpers of the test programs.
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

}  // namespace lumitest
