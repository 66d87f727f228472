// What a double-click on the listing means: on a pair's row of the summary
// block, a jump to that pair's block (the summary's place is kept for the
// file-list command); elsewhere, the file or folder named above the point.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace pelmoraw {

class CPelmorawDoc;

struct PointAction {
    enum class Kind { Nothing, Jump, Open };
    Kind What = Kind::Nothing;
    int64_t JumpTo = 0;           // Jump: the top row to scroll to
    int32_t SummaryStartRow = 0;  // Jump: the summary's place to come back to
    // Open: as shown, and as the file system names it (a pair's file by its
    // own name where the row shows that name whole).
    platform::FilePath Path;
};

// line and column are the cell under the pointer (line 0 is the title line).
[[nodiscard]] PointAction ActionAtPoint(const CPelmorawDoc& doc, int64_t topRow, int64_t line,
                                        int64_t column);

}  // namespace pelmoraw
