// The setup program from its command line to its exit code.
#pragma once

#include <string>
#include <vector>

#include "platform/qt/install_folders.h"
#include "setup/ui/window_host.h"

namespace pelmoraw::setup {

struct SetupRun {
    std::vector<std::string> arguments;  // without the program's name
    std::string ownPath;                 // the running program's path
    platform::InstallFolders folders;
};

// Carries out what an earlier uninstall left for the next start, reads the
// information file and installs, asks to uninstall or uninstalls. 1 when the
// information file is broken or missing, else 0.
int RunSetup(const SetupRun& run, WindowHost& host);

}  // namespace pelmoraw::setup
