#include <QApplication>
#include <algorithm>
#include <string>
#include <vector>

#include "app/pelmoraw_app.h"
#include "platform/qt/ui_language.h"

int main(int argc, char* argv[]) {
    // Qt takes its own options out of argv.
    QApplication qapp(argc, argv);
    pelmoraw::platform::InstallPlatformTranslations();
    pelmoraw::CPelmorawApp app;
    // The names as given, byte for byte: Qt's own list of the arguments has
    // decoded them, and a name that is no valid UTF-8 would not come back.
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    const int code = app.InitInstance(arguments) ? QApplication::exec() : app.StartupExitCode();
    return app.ExitInstance(code);
}
