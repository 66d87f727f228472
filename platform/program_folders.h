// Where a program of this project finds its data files (settings file, help
// texts): installed in the GNU layout they lie in its own data folder below
// "share", found relative to the executable; run from the build tree or from
// a folder that a setup program filled, they lie next to the executable.
#pragma once

#include <string>
#include <string_view>

namespace pelmoraw::platform {

// The data folder as code page 932, ending in the separator: the installed
// data folder when it exists, otherwise the executable's folder.
[[nodiscard]] std::string ProgramDataDirectory();

// True when the program runs from the GNU layout's installation, whose
// package installed the desktop entry and file type for every user.
[[nodiscard]] bool RunsInstalled();

// True when the program at executable (a native path) registers the
// desktop's file type in the folders of the user running it: not when it
// runs from the GNU layout's installation (its package registered the type
// for every user), nor when the file is another user's (root's installation
// under /opt): that user's uninstall could never reach this user's folders,
// and the type would go on naming a removed program.
[[nodiscard]] bool RegistersFileTypePerUser(const std::string& executable);
// The same for the running program.
[[nodiscard]] bool RegistersFileTypePerUser();

// The installed data folder for an executable folder and the data folder's
// path relative to the programs' folder ("../share/pelmoraw"): exeFolder
// joined with it and ending in the separator.
[[nodiscard]] std::string InstalledDataDirectory(std::string_view exeFolder,
                                                 std::string_view relativeFromBin);

}  // namespace pelmoraw::platform
