#include "platform/Process.h"

#include <QProcess>
#include <QStringList>

#include "platform/Cp932.h"

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments) {
  QStringList args;
  for (const std::string& a : arguments) args << cp932::ToQString(a);
  return QProcess::startDetached(cp932::ToQString(program), args);
}

bool ShellOpen(const std::string& target) {
  return QProcess::startDetached(QStringLiteral("xdg-open"), {cp932::ToQString(target)});
}
