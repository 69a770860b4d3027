#pragma once
// Starting programs: an argument vector, never a shell. Paths are CP932.
#include <functional>
#include <string>
#include <vector>

class QObject;

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments);
// Opens a file or an address in the user's viewer (xdg-open).
bool ShellOpen(const std::string& target);
// The same, and tells done (on the calling thread, once the opener has ended)
// whether it could: the opener's exit status decides, not its start. done is not
// called when context is gone by then.
void ShellOpenReported(const std::string& target, QObject* context, std::function<void(bool opened)> done);
