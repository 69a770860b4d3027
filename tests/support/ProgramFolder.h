#pragma once
// The real programs of the build, run as processes from a temporary program
// folder that shares the test's settings and runtime folders.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lumitest {

using ProcessEnv = std::vector<std::pair<QString, QString>>;

// Copies the built program `name` into the folder `dir`, replacing a copy there.
::testing::AssertionResult CopyProgram(const std::string& name, const std::string& dir);

// Starts `dir`/`name` with `args` on the offscreen platform; its message boxes are
// not shown but logged to `dir`/boxes.log. `env` adds to (or overrides) that
// environment. The start is not waited for.
std::unique_ptr<QProcess> StartProgram(const std::string& dir, const std::string& name, const QStringList& args = {},
                                       const ProcessEnv& env = {});

}  // namespace lumitest
