#include "platform/Process.h"

#include <QProcess>
#include <QStringList>

#include "platform/FsPath.h"

namespace {
// Programs and arguments may be paths: they reach the system exactly as the file
// system names them.
QString ToProcessText(const std::string& cp932Text) { return QString::fromStdString(fsys::ToFsPath(cp932Text)); }
}  // namespace

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments) {
  QStringList args;
  for (const std::string& a : arguments) args << ToProcessText(a);
  return QProcess::startDetached(ToProcessText(program), args);
}

bool ShellOpen(const std::string& target) {
  return QProcess::startDetached(QStringLiteral("xdg-open"), {ToProcessText(target)});
}
