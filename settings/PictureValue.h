#pragma once
// A background picture value: "image00".."image07" name the built-in pictures
// (resources IMAGE00..IMAGE07), anything else is the path of a bitmap file.
#include <string>

namespace picture_value {

// Built-in exactly when the value is seven characters long and begins with
// "image" (letter case counts); the number is the value of its last two characters.
bool IsBuiltIn(const std::string& value);
int BuiltInNumber(const std::string& value);
std::string BuiltInName(int number);  // "image%02d"
// The month pair (0..5) of a month 1..12.
int PairOfMonth(int month);

}  // namespace picture_value
