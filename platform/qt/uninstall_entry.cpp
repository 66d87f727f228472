/*
 * Derives the registry key and the menu file path from an installation's folder name; adding and
 * removing the menu entry both take the path from UninstallEntryPath, so they meet at the same
 * file.
 */
#include "platform/qt/uninstall_entry.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace pelmoraw::platform {

std::string UninstallKey(std::string_view folder) {
    return "Software\\Uninstall\\" + std::string(folder);
}

std::string UninstallEntryPath(const std::string& startMenu, std::string_view folder) {
    std::string name(folder);
    // A separator left in the name would point into a subfolder: "Tools\X" becomes
    // "uninstall-Tools-X" plus the suffix.
    for (char& c : name)
        if (c == '\\' || c == '/') c = '-';
    return startMenu + "uninstall-" + name + kShellLinkSuffix;
}

bool ListUninstallEntry(const std::string& startMenu, std::string_view folder,
                        const ShellLink& link) {
    if (startMenu.empty() || !QDir().mkpath(QString::fromStdString(startMenu))) return false;
    return SaveDesktopEntry(
        QString::fromStdString(UninstallEntryPath(startMenu, folder)),
        ShellLinkText(link) + QStringLiteral("Categories=Settings;PackageManager;\n"));
}

void UnlistUninstallEntry(const std::string& startMenu, std::string_view folder) {
    if (startMenu.empty()) return;
    QFile::remove(QString::fromStdString(UninstallEntryPath(startMenu, folder)));
}

}  // namespace pelmoraw::platform
