#pragma once
// A background picture value: "image00".."image07" name the built-in pictures
// (resources IMAGE00..IMAGE07), anything else is the path of a bitmap file.
#include <string>

namespace picture_value {

inline constexpr int kBuiltInCount = 8;

// Built-in exactly when the value is "image00".."image07" (letter case counts);
// the number is the value of its last two characters. Any other value, "image08"
// or "IMAGE02" among them, is a file's path: kept and written back as it is.
bool IsBuiltIn(const std::string& value);
int BuiltInNumber(const std::string& value);
std::string BuiltInName(int number);  // "image%02d"
// The month pair (0..5) of a month 1..12.
int PairOfMonth(int month);

}  // namespace picture_value
