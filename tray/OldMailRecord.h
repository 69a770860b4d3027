#pragma once
// One saved mail of the viewer's list: its file, its profile and the values of its
// four header lines (CP932; empty where a line was not found).
#include <string>

struct COldMailRecord {
  std::string path;
  std::string profile;
  std::string from;
  std::string to;
  std::string subject;
  std::string received;
};
