// The tray manager: an icon in the notification area that starts the main program
// and runs the automatic mail-check schedule.
#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "tray/TraymateApp.h"
#include "platform/QtTranslations.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    std::fprintf(stderr,
                 "Traymate needs a display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                 "To run it without one, set QT_QPA_PLATFORM=offscreen.\n");
    return 1;
  }
  QApplication app(argc, argv);
  // Message boxes and the viewer are the only windows ever seen; closing them must
  // not end the program.
  QApplication::setQuitOnLastWindowClosed(false);
  InstallQtTranslations();
  theApp.InitInstance();
  return theApp.ExitCode();
}
