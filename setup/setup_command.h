// The setup program's command line and the name of its information file.
#pragma once

#include <string>
#include <vector>

namespace pelmoraw::setup {

enum class SetupMode {
    Install,           // the wizard
    UninstallRequest,  // "r": confirm, then start the uninstaller copy
    Uninstall,         // "x PATH": remove the installation of the setup program at PATH
};

struct SetupCommand {
    SetupMode mode = SetupMode::Install;
    std::string installedPath;  // PATH of mode Uninstall
};

// One leading "/" is skipped; "r" or "R" (anything may follow) asks to
// uninstall; "x" followed by an absolute path, as the next argument or after
// one separating character, uninstalls. Anything else installs.
[[nodiscard]] SetupCommand ParseSetupCommand(const std::vector<std::string>& arguments);

// The information file's name for the program's file name: its last three
// characters replaced by "INF" ("install.exe" reads "install.INF"); a name
// without an extension gets ".INF" ("setup" reads "setup.INF").
[[nodiscard]] std::string InfoFileName(const std::string& programName);

}  // namespace pelmoraw::setup
