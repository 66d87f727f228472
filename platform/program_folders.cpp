#include "platform/program_folders.h"

#include "platform/file_system.h"
#include "platform/native_files.h"

#ifndef PELMORAW_DATA_FROM_BIN
#define PELMORAW_DATA_FROM_BIN "../share/pelmoraw"
#endif

namespace pelmoraw::platform {

std::string InstalledDataDirectory(std::string_view exeFolder, std::string_view relativeFromBin) {
    // Each leading ".." takes one folder off, so the path reads as the
    // installation's own ("/usr/share/pelmoraw/", not "/usr/bin/../share/...").
    std::string dir(exeFolder);
    while (!dir.empty() && dir.back() == kPathSeparator) dir.pop_back();
    // "/usr/bin" with "../share/pelmoraw" leaves "/usr" and "share/pelmoraw" after one round.
    while (relativeFromBin.substr(0, 3) == "../") {
        relativeFromBin.remove_prefix(3);
        const size_t slash = dir.rfind(kPathSeparator);
        // With no separator left, the folder becomes empty.
        dir.resize(slash == std::string::npos ? 0 : slash);
    }
    dir = JoinPath(dir, relativeFromBin);
    if (dir.back() != kPathSeparator) dir += kPathSeparator;
    return dir;
}

bool RunsInstalled() {
    const std::string dir = InstalledDataDirectory(ExecutableDirectory(), PELMORAW_DATA_FROM_BIN);
    return GetPathKind(dir) == PathKind::Directory;
}

bool RegistersFileTypePerUser(const std::string& executable) {
    const size_t slash = executable.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : executable.substr(0, slash + 1);
    if (IsDirectory(InstalledDataDirectory(folder, PELMORAW_DATA_FROM_BIN))) return false;
    return IsOwnedByUser(executable);
}

bool RegistersFileTypePerUser() { return RegistersFileTypePerUser(RunningExecutablePath()); }

std::string ProgramDataDirectory() {
    const std::string exe = ExecutableDirectory();
    const std::string dir = InstalledDataDirectory(exe, PELMORAW_DATA_FROM_BIN);
    return GetPathKind(dir) == PathKind::Directory ? dir : exe;
}

}  // namespace pelmoraw::platform
