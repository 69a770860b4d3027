/*
 * Picks the run by exact comparison of the joined command line; whatever matches no switch, an
 * empty line included, starts the calendar.
 */
#include "core/RunMode.h"

RunMode RunModeOf(const std::string& line) {
  if (line == "/c") return RunMode::SettingsOnly;
  if (line == "/mail") return RunMode::Mail;
  if (line == "/mail_auto") return RunMode::MailAuto;
  if (line == "/newmail") return RunMode::NewMailList;
  return RunMode::Calendar;
}

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i) line += ' ';
    line += arguments[i];
  }
  return line;
}
