#include <QApplication>
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/command_line_info.h"
#include "app/pelmoraw_app.h"
#include "platform/qt/ui_language.h"

int main(int argc, char* argv[]) {
    // Answered before anything needs a display.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (const auto text = pelmoraw::StandardOutputRequest(args)) {
        std::fputs(text->c_str(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    QApplication qapp(argc, argv);
    pelmoraw::platform::InstallPlatformTranslations();
    pelmoraw::CPelmorawApp app;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const int code = app.InitInstance(arguments) ? QApplication::exec() : app.StartupExitCode();
    return app.ExitInstance(code);
}
