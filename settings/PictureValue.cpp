/*
 * Tells built-in picture names from file paths and converts between such names and their numbers.
 */
#include "settings/PictureValue.h"

#include <cstdio>
#include <cstdlib>

namespace picture_value {

bool IsBuiltIn(const std::string& value) {
  if (value.size() != 7 || value.compare(0, 5, "image") != 0) return false;
  const char tens = value[5], ones = value[6];
  return tens == '0' && ones >= '0' && ones < '0' + kBuiltInCount;
}

// Call it only when IsBuiltIn holds.
int BuiltInNumber(const std::string& value) { return std::atoi(value.c_str() + 5); }

std::string BuiltInName(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "image%02d", number);
  return text;
}

// Months 1 and 2 give 0, 11 and 12 give 5.
int PairOfMonth(int month) { return (month - 1) / 2; }

}  // namespace picture_value
