/*
 * Runs the desktop program: sets up Qt, its translations and the application object, then carries
 * the event loop's result through ExitInstance.
 */
#include <QApplication>

#include "app/pelmoraw_app.h"
#include "platform/qt/ui_language.h"

int main(int argc, char* argv[]) {
    QApplication qapp(argc, argv);
    pelmoraw::platform::InstallPlatformTranslations();
    pelmoraw::CPelmorawApp app;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const int code = app.InitInstance(arguments) ? QApplication::exec() : app.StartupExitCode();
    return app.ExitInstance(code);
}
