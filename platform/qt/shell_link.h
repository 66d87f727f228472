// Shortcuts as this platform's desktops know them: a desktop entry (the
// shortcut's name, its target with arguments, and the working folder) in a
// shortcut folder, where a link file would be elsewhere.
#pragma once

#include <QString>
#include <string>

namespace pelmoraw::platform {

// What follows the shortcut's name in its file name.
inline constexpr const char* kShellLinkSuffix = ".desktop";

struct ShellLink {
    std::string name;           // shown in the menu or under the desktop icon
    std::string target;         // the program's full path
    std::string arguments;      // a command line, blanks between arguments
    std::string workingFolder;  // the folder the program starts in
    std::string icon;           // an icon file; IconBesideTarget when empty
};

// A program's own icon: the file beside it with its name and ".svg" or
// ".png" in place of its extension; empty when there is none.
[[nodiscard]] std::string IconBesideTarget(const std::string& target);

// The entry's text.
[[nodiscard]] QString ShellLinkText(const ShellLink& link);

// Writes folder + name + kShellLinkSuffix, runnable as a launcher; false
// when it cannot be written.
bool SaveShellLink(const std::string& folder, const ShellLink& link);
// Writes a desktop entry's text to path, runnable as a launcher.
bool SaveDesktopEntry(const QString& path, const QString& text);

// A command line split into arguments: blanks separate, double quotes group
// and are dropped.
[[nodiscard]] QStringList SplitArguments(const QString& commandLine);

}  // namespace pelmoraw::platform
