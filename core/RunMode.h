#pragma once
// The run a process makes, decided from its whole command line, compared exactly
// (with regard to case; a blank more or a second switch is another line).
#include <string>
#include <vector>

enum class RunMode { Calendar, SettingsOnly, Mail, MailAuto, NewMailList };

RunMode RunModeOf(const std::string& commandLine);
// The command line as the system sees it: the arguments joined with single blanks.
std::string JoinCommandLine(const std::vector<std::string>& arguments);
