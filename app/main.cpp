#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line_info.h"
#include "app/pelmoraw_app.h"
#include "platform/qt/ui_language.h"

int main(int argc, char* argv[]) {
    // Answered before anything needs a display.
    const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
    if (const auto text = pelmoraw::StandardOutputRequest(args)) {
        std::fputs(text->c_str(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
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
