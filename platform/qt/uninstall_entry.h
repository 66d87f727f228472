// The list of installed programs that a user removes programs from. This
// platform has none of its own: each entry is a key of the registry store
// (under UninstallKey) holding the program's name and uninstall command, and,
// so that the user finds it, an entry in the desktop's application menu that
// runs the command.
#pragma once

#include <string>
#include <string_view>

#include "platform/qt/shell_link.h"

namespace pelmoraw::platform {

// The key of an installation's entry under RegistryRoot::LocalMachine; the
// folder name may hold backslashes ("Tools\X").
[[nodiscard]] std::string UninstallKey(std::string_view folder);

// Writes the menu entry for the installation in the user's application menu
// folder (startMenu, ending in the separator).
bool ListUninstallEntry(const std::string& startMenu, std::string_view folder,
                        const ShellLink& link);
// Removes it again; a missing entry is fine.
void UnlistUninstallEntry(const std::string& startMenu, std::string_view folder);

// The menu entry's path.
[[nodiscard]] std::string UninstallEntryPath(const std::string& startMenu, std::string_view folder);

}  // namespace pelmoraw::platform
