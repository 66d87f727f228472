#include "app/desktop_program.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line_info.h"
#include "app/pelmoraw_app.h"
#include "platform/qt/ui_language.h"

namespace pelmoraw {

int RunDesktopProgram(int& argc, char** argv,
                      const std::function<int(CPelmorawApp& app)>& eventLoop) {
    // Answered before anything needs a display.
    const std::vector<std::string_view> words(argv + std::min(argc, 1), argv + argc);
    if (const auto text = StandardOutputRequest(words)) {
        std::fputs(text->c_str(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    // Told before Qt starts, which without a display would end the program
    // before any word of ours is read.
    if (const auto mistake = CommandLineMistake(WithoutQtOptions(words))) {
        std::fprintf(stderr, "Pelmoraw: %s\n", mistake->c_str());
        return 2;
    }
    // Qt takes its own options out of argv.
    QApplication qapp(argc, argv);
    // The names as given, byte for byte: Qt's own list of the arguments has
    // decoded them, and a name that is no valid UTF-8 would not come back.
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    if (const auto mistake = CommandLineMistake(arguments)) {
        std::fprintf(stderr, "Pelmoraw: %s\n", mistake->c_str());
        return 2;
    }
    platform::InstallPlatformTranslations();
    CPelmorawApp app;
    const int code = app.InitInstance(arguments) ? eventLoop(app) : app.StartupExitCode();
    return app.ExitInstance(code);
}

}  // namespace pelmoraw
