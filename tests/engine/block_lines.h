// Line lists made of blocks of one script each: runs of lines that share no
// byte but white space with the blocks of another script, so that a search
// can pass whole blocks by. Each block has now and then a line of its own
// kind (short, closing, a marker, too long for byte counts), and lines of
// the other side are planted where blocks begin and end and at the list's
// end, where a block holds only one line that can agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pelmoraw::testing {

struct BlockLinesPair {
    std::vector<std::string> oldLines, newLines;  // each ends with "[EOF]"
    // Lines copied (or copied with one byte changed) into the other side.
    std::vector<size_t> oldCopied, newCopied;
};

// About lines lines a side; the same seed gives the same pair.
BlockLinesPair MakeBlockLinesPair(uint32_t seed, size_t lines);

}  // namespace pelmoraw::testing
