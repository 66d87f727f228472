/*
 * Derives the run mode from the arguments and the information file's name from the program's,
 * working on strings alone.
 */
#include "setup/setup_command.h"

namespace pelmoraw::setup {

SetupCommand ParseSetupCommand(const std::vector<std::string>& arguments) {
    SetupCommand command;
    if (arguments.empty()) return command;
    std::string first = arguments[0];
    if (!first.empty() && first[0] == '/') first.erase(0, 1);
    if (first.empty()) return command;
    if (first[0] == 'r' || first[0] == 'R') {
        command.mode = SetupMode::UninstallRequest;
    } else if (first[0] == 'x') {
        // In "x:/opt/app/setup" the path starts at index 2, behind the separator; a bare "x" takes
        // the next argument.
        std::string path = first.size() > 2 ? first.substr(2) : std::string();
        if (path.empty() && first.size() == 1 && arguments.size() > 1) path = arguments[1];
        // Without an absolute path there is no installation to name.
        if (!path.empty() && path[0] == '/') {
            command.mode = SetupMode::Uninstall;
            command.installedPath = path;
        }
    }
    return command;
}

std::string InfoFileName(const std::string& programName) {
    const size_t dot = programName.rfind('.');
    if (dot == std::string::npos || dot == 0) return programName + ".INF";
    // Reached by a two-character name such as "a.", for which size() - 3 would wrap around.
    if (programName.size() < 3) return "INF";
    return programName.substr(0, programName.size() - 3) + "INF";
}

}  // namespace pelmoraw::setup
