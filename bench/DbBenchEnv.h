#pragma once
// What the database benchmarks set up before they measure: a runtime folder of
// their own, so that the database semaphore of a running calendar is not
// touched, and a program folder with a fresh copy of the shipped database.
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdlib>
#include <string>

#include "shared/ModulePath.h"

namespace dbbench {

// Before the application object: the offscreen platform unless the run names
// another, and the runtime folder under `root`. Gives the program folder it makes
// there.
inline QString MakeBenchFolders(const QString& root) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QDir(root).mkpath("runtime");
  QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  setenv("XDG_RUNTIME_DIR", (root + "/runtime").toUtf8().constData(), 1);
  QDir(root).mkpath("prog");
  return root + "/prog";
}

// Replaces the calendar's database in `program` by the shipped one from `binDir`
// and has the database look there; false when there is none to copy.
inline bool UseShippedDatabase(const std::string& binDir, const QString& program) {
  QFile::remove(program + "/lumivera.mdb");
  if (!QFile::copy(QString::fromStdString(binDir + "/lumivera.org"), program + "/lumivera.mdb")) return false;
  CModulePath::OverrideForTesting(program.toStdString());
  return true;
}

}  // namespace dbbench
