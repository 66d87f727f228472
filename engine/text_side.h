// Loading one side of a text pair: the file read through the encoding-
// detecting reader into a line list, with the per-line routines applied
// while loading (tab expansion, the comment-line count).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/progress.h"
#include "engine/side_load.h"
#include "engine/text_lines.h"
#include "platform/file_system.h"

namespace pelmoraw {

// Does the line, trimmed of white space, begin with comment? An empty marker
// makes every line a comment line.
[[nodiscard]] bool IsCommentLine(std::string_view line, std::string_view comment);

// Appends the file's lines to lines, tabs expanded to tabWidth spaces, and
// then the end element, whether or not the file was read; counts
// its comment lines into commentLines. Lines that need no change are views
// into the file's bytes, which lines keeps; the others live in its arena.
// A file not read is told to progress (unless it is simply missing); a read
// error partway keeps the lines before it and is told as a read error.
SideLoad LoadTextSide(const platform::FilePath& path, int tabWidth, std::string_view comment,
                      TextLines& lines, int32_t& commentLines, CompareProgress& progress);
// The same for what reading path (ReadWholeFile) gave.
SideLoad LoadTextSide(const platform::FilePath& path, platform::FileBytes read, int tabWidth,
                      std::string_view comment, TextLines& lines, int32_t& commentLines,
                      CompareProgress& progress);

// A side loaded from bytes, as LoadTextSide made it.
struct LoadedSide {
    const SideLoad& load;
    const TextLines& lines;
    int32_t commentLines;
};

// When bytes were read whole and are byte for byte those that loaded, which
// was read whole too, loading them would give the same lines, counts and
// hidden bytes (loading depends on the bytes, the tab width and the comment
// mark only): the side is made from loaded's lines, keeping bytes for its
// views, and true comes back. Otherwise nothing changes and false comes back.
bool LoadTextSideAsLoaded(const LoadedSide& loaded, platform::FileBytes& bytes, SideLoad& side,
                          TextLines& lines, int32_t& commentLines);

}  // namespace pelmoraw
