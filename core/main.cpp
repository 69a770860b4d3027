// The main program: the calendar, its settings alone, or a mail check.
#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "core/Lumivera2001App.h"
#include "platform/QtTranslations.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    std::fprintf(stderr,
                 "Lumivera2001 needs a display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                 "To run it without one, set QT_QPA_PLATFORM=offscreen.\n");
    return 1;
  }
  QApplication app(argc, argv);
  // The process lives as long as its run's modal dialogs; closing a last visible
  // window (a message box of a quiet mail run) must not end every event loop.
  QApplication::setQuitOnLastWindowClosed(false);
  InstallQtTranslations();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  theApp.InitInstance(arguments);
  return theApp.ExitCode();
}
