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

}  // namespace pelmoraw
