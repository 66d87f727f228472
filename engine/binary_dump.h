// Binary files are compared as hexadecimal dump rows of their leading bytes;
// the rows then go through the ordinary line matching.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/pair_streams.h"
#include "engine/side_load.h"
#include "engine/text_lines.h"
#include "platform/file_system.h"

namespace pelmoraw {

struct BinaryPairLoad {
    SideLoad oldSide;
    SideLoad newSide;
};

// Dumps the first binMax bytes (rounded up to whole 256-byte blocks, at least
// one block) of each file into its list, then appends the end element to both
// lists. A file that cannot be opened gets only the end element. When both dumps are the
// same, the rest of the files is compared too: bytes past the dump that
// differ mark both sides kHiddenBeyondDump. A side that is a stream is
// dumped from its bytes.
BinaryPairLoad LoadBinaryPair(const platform::FilePath& oldPath, const platform::FilePath& newPath,
                              int binMax, TextLines& oldLines, TextLines& newLines,
                              const PairStreams& streams = {});

// Appends the header row, one data row per 16 bytes and the footer row of
// one block of count bytes (count at most 256) starting at file offset offset.
void DumpBlock(uint32_t offset, const unsigned char* bytes, size_t count, TextLines& lines);

}  // namespace pelmoraw
