/*
 * Derives the installer's folders by joining strings; it neither creates a folder nor checks that
 * one exists. InstallFoldersFor depends on its arguments alone, and CurrentInstallFolders supplies
 * them from the running user's account and Qt's standard paths.
 */
#include "platform/qt/install_folders.h"

#include <QStandardPaths>

#include "platform/native_files.h"

namespace pelmoraw::platform {

namespace {

// Keeps an empty path empty, so a folder that was not found cannot turn into "/".
std::string Folder(const std::string& path) {
    if (path.empty()) return {};
    return path.back() == '/' ? path : path + '/';
}

std::string Location(QStandardPaths::StandardLocation location) {
    return QStandardPaths::writableLocation(location).toStdString();
}

}  // namespace

InstallFolders InstallFoldersFor(bool superUser, const std::string& home,
                                 const std::string& dataHome, const std::string& configHome,
                                 const std::string& desktop) {
    InstallFolders f;
    const std::string homeFolder = Folder(home);
    if (superUser) {
        f.programs = "/opt/";
        f.folderRoot = "/";
    } else if (!homeFolder.empty()) {
        f.programs = homeFolder + ".local/opt/";
        f.folderRoot = homeFolder;
    }
    // From here on the superuser gets no special case: these folders follow the given home and XDG
    // paths for everyone.
    f.windows = Folder(dataHome);
    f.system = homeFolder.empty() ? std::string() : homeFolder + ".local/lib/";
    f.startMenu = dataHome.empty() ? std::string() : Folder(dataHome) + "applications/";
    f.desktop = Folder(desktop);
    f.startup = configHome.empty() ? std::string() : Folder(configHome) + "autostart/";
    return f;
}

InstallFolders CurrentInstallFolders() {
    return InstallFoldersFor(
        IsSuperUser(), HomeDirectory(), Location(QStandardPaths::GenericDataLocation),
        Location(QStandardPaths::GenericConfigLocation), Location(QStandardPaths::DesktopLocation));
}

}  // namespace pelmoraw::platform
