#pragma once
// Starting programs: an argument vector, never a shell. Paths are CP932.
#include <string>
#include <vector>

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments);
// Opens a file or an address in the user's viewer (xdg-open).
bool ShellOpen(const std::string& target);
