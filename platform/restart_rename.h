// Deleting a program's file after the program has started from it, and the
// restart-rename file that takes over where that is refused: a "Rename"
// section of "NUL=path" lines (delete path) and "new=old" lines (rename old
// to new). This platform has no boot-time pass over such a file; the setup
// program carries the section out when it next starts.
#pragma once

#include <string>
#include <string_view>

namespace pelmoraw::platform {

inline constexpr std::string_view kRenameSection = "Rename";

// A running program's file may be unlinked here (the process keeps its
// image), so the deletion asked for at the next restart happens at once.
// False when the file could not be removed.
bool DeleteFileAtRestart(const std::string& path);

// text without its first section named section (matched as the profile
// reader matches names): the header line and every line up to the next
// header go.
[[nodiscard]] std::string RemoveIniSection(std::string_view text, std::string_view section);

// Carries out every line of the file's "Rename" sections and removes them;
// the file goes when nothing else is left in it. A missing file is fine.
void ProcessRestartRenames(const std::string& file);

}  // namespace pelmoraw::platform
