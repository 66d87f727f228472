// The binary dumper on arbitrary blocks: every block gives its header row,
// one row per 16 bytes and its footer row; each data row keeps the column
// layout and its character column never cuts a double-byte character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/binary_dump.h"
#include "engine/text_lines.h"
#include "platform/codepage932.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kBlock = 256;
    // Offset column, bar, 16 hex cells of three, bar: the character column follows.
    constexpr size_t kBars[] = {8, 57};
    pelmoraw::TextLines lines;
    size_t expected = 0;
    uint32_t offset = 0;
    size_t at = 0;
    do {
        const size_t count = size - at < kBlock ? size - at : kBlock;
        pelmoraw::DumpBlock(offset, data + at, count, lines);
        expected += 2 + (count + 15) / 16;
        at += kBlock;
        offset += kBlock;
    } while (at < size);
    if (lines.size() != expected) std::abort();
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view row = lines[i];
        for (size_t bar : kBars)
            if (row.size() <= bar || row[bar] != '|') std::abort();
        if (row[0] == '-') continue;  // a header or footer row
        const std::string_view chars = row.substr(kBars[1] + 1);
        size_t k = 0;
        while (k < chars.size()) k += static_cast<size_t>(pelmoraw::cp932::CharWidthAt(chars, k));
        if (k != chars.size()) std::abort();
    }
    return 0;
}
