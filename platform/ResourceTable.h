#pragma once
// The layout of the generated resource table of a program (see tools/embed_resources).
#include <cstddef>

extern "C" {
struct LumiResourceEntry {
  const char* type;
  const char* name;
  const unsigned char* begin;
  const unsigned char* end;
};
struct LumiStringEntry {
  unsigned id;
  const char* utf8;
};
extern const LumiResourceEntry lumi_resources[];
extern const std::size_t lumi_resource_count;
extern const LumiStringEntry lumi_strings[];
extern const std::size_t lumi_string_count;
}
