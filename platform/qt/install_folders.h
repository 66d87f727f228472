// The folders an installer works with, as this platform provides them. Each
// ends in the separator; empty when it cannot be found (no home folder).
#pragma once

#include <string>

namespace pelmoraw::platform {

struct InstallFolders {
    // Where programs are installed by default: "~/.local/opt/" for a user,
    // "/opt/" for the superuser.
    std::string programs;
    // What a folder name with a leading separator is placed under: the
    // user's home, or "/" for the superuser.
    std::string folderRoot;
    // Shared data that an uninstall removes again (the system's own folder
    // elsewhere): the user's data folder, "~/.local/share/".
    std::string windows;
    // Shared files that stay after an uninstall, and where the uninstaller
    // runs from: "~/.local/lib/".
    std::string system;
    // Shortcut folders: the desktop's application menu, the desktop, and
    // the programs started at log-in.
    std::string startMenu;  // "~/.local/share/applications/"
    std::string desktop;    // the XDG desktop folder, "~/Desktop/" by default
    std::string startup;    // "~/.config/autostart/"
};

// The folders from the user's home and XDG folders. dataHome, configHome
// and desktop are the XDG data and configuration folders and the desktop
// folder (without a trailing separator).
[[nodiscard]] InstallFolders InstallFoldersFor(bool superUser, const std::string& home,
                                               const std::string& dataHome,
                                               const std::string& configHome,
                                               const std::string& desktop);

// The folders of the user running the program.
[[nodiscard]] InstallFolders CurrentInstallFolders();

}  // namespace pelmoraw::platform
