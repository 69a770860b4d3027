/*
 * Puts built programs into a test's program folder and runs them there as child processes.
 * CopyProgram has to come first, since StartProgram runs the copy in that folder. The child
 * inherits this process's environment, the settings and runtime folders included.
 */
#include "tests/support/ProgramFolder.h"

#include <QFile>
#include <QProcessEnvironment>

#include "tests/support/TestEnv.h"

namespace lumitest {

::testing::AssertionResult CopyProgram(const std::string& name, const std::string& dir) {
  const QString from = QString::fromStdString(BuildBinDir() + "/" + name);
  const QString to = QString::fromStdString(dir + "/" + name);
  // QFile::copy does not overwrite, so an older copy has to go first.
  QFile::remove(to);
  if (!QFile::copy(from, to)) return ::testing::AssertionFailure() << "cannot copy " << from.toStdString();
  return ::testing::AssertionSuccess();
}

std::unique_ptr<QProcess> StartProgram(const std::string& dir, const std::string& name, const QStringList& args,
                                       const ProcessEnv& env) {
  auto process = std::make_unique<QProcess>();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("LUMIVERA_MSGBOX_LOG", QString::fromStdString(dir + "/boxes.log"));
  // Inserted last, so a caller's value replaces a default set above.
  for (const auto& [variable, value] : env) environment.insert(variable, value);
  process->setProcessEnvironment(environment);
  process->start(QString::fromStdString(dir + "/" + name), args);
  return process;
}

}  // namespace lumitest
