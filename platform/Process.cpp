#include "platform/Process.h"

#include <QPointer>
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

void ShellOpenReported(const std::string& target, QObject* context, std::function<void(bool opened)> done) {
  // Not owned by the context: closing the window must not kill a viewer that the
  // opener still waits for.
  auto* opener = new QProcess;
  QPointer<QObject> alive(context);
  auto report = [opener, alive, done = std::move(done)](bool opened) {
    opener->deleteLater();
    if (alive) done(opened);
  };
  QObject::connect(opener, &QProcess::finished, opener, [opener, report](int code, QProcess::ExitStatus status) {
    QObject::disconnect(opener, nullptr, nullptr, nullptr);
    report(status == QProcess::NormalExit && code == 0);
  });
  QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, report](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;  // a crash is reported by finished
    QObject::disconnect(opener, nullptr, nullptr, nullptr);
    report(false);
  });
  opener->start(QStringLiteral("xdg-open"), {ToProcessText(target)});
}
