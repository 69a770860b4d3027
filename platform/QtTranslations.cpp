/*
 * Loads one translation file from Qt's own folder and installs it in the application, or reports
 * on stderr that it could not.
 */
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

bool InstallQtTranslations() {
  if (!QCoreApplication::instance()) return false;
  // Parented to the application: it lives as long as the texts it translates.
  auto* translator = new QTranslator(QCoreApplication::instance());
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QStringLiteral("qtbase_ja"), folder) || !QCoreApplication::installTranslator(translator)) {
    std::fprintf(stderr, "Lumivera2001: Qt's Japanese translations (qtbase_ja) are missing in %s\n",
                 folder.toUtf8().constData());
    // Otherwise the useless translator would stay with its parent until the application ends.
    delete translator;
    return false;
  }
  return true;
}
