#include "engine/binary_dump.h"

#include <cstdio>

#include "engine/end_element.h"
#include "platform/codepage932.h"
#include "platform/file_system.h"

namespace pelmoraw {

namespace {

// The unit of reading and dumping.
constexpr size_t kBlockSize = 256;
constexpr size_t kRowBytes = 16;

constexpr char kHeaderRow[] =
    "--------|-0--1--2--3--4--5--6--7--8--9--A--B--C--D--E--F-|---0123456789ABCDEF";
constexpr char kFooterRow[] =
    "--------|------------------------------------------------|-------------------";

constexpr char kHex[] = "0123456789abcdef";

void AppendHexByte(std::string& row, unsigned char b) {
    row.push_back(kHex[b >> 4]);
    row.push_back(kHex[b & 0x0F]);
}

bool IsControl(unsigned char b) { return b < 0x20 || b == 0x7F; }

// Dumps one open file: blocks until a short read or until the offset reaches
// the limit; the first block is always dumped.
void DumpFile(std::FILE* file, int binMax, unsigned char* buffer, TextLines& lines) {
    uint32_t offset = 0;
    for (;;) {
        size_t got = std::fread(buffer, 1, kBlockSize, file);
        // A failed read shows only the bytes that did arrive, then stops.
        DumpBlock(offset, buffer, got, lines);
        offset += kBlockSize;
        if (got < kBlockSize) break;
        if (binMax <= 0 || offset >= static_cast<uint32_t>(binMax)) break;
    }
}

}  // namespace

void DumpBlock(uint32_t offset, const unsigned char* bytes, size_t count, TextLines& lines) {
    if (count > kBlockSize) count = kBlockSize;
    lines.Append(std::string_view(kHeaderRow, sizeof kHeaderRow - 1));
    size_t carry = 0;
    for (size_t start = 0; start < count; start += kRowBytes) {
        const size_t end = start + kRowBytes < count ? start + kRowBytes : count;
        std::string row;
        row.reserve(80);
        char head[16];
        std::snprintf(head, sizeof head, "%.8lx|",
                      static_cast<unsigned long>(offset + static_cast<uint32_t>(start)));
        row += head;
        // A partial last row keeps the column layout with blanks where the
        // file has no bytes; nothing beyond the file is shown.
        for (size_t i = start; i < start + kRowBytes; ++i) {
            if (i < end) {
                AppendHexByte(row, bytes[i]);
                row.push_back(' ');
            } else {
                row += "   ";
            }
        }
        row += "|   ";
        if (carry) row.push_back(' ');
        size_t n = start + carry;
        while (n < end) {
            const unsigned char b = bytes[n];
            if (IsControl(b)) {
                row.push_back('.');
                n += 1;
            } else if (n + 1 < count && cp932::IsLegalPair(b, bytes[n + 1])) {
                // May take the first byte of the next row; never past the block.
                row.push_back(static_cast<char>(b));
                row.push_back(static_cast<char>(bytes[n + 1]));
                n += 2;
            } else if (cp932::IsSingleByteAlnum(b)) {
                row.push_back(static_cast<char>(b));
                n += 1;
            } else {
                row.push_back('.');
                n += 1;
            }
        }
        carry = n - end;  // 1 after a double-byte character begun at position 15
        lines.Append(row);
    }
    lines.Append(std::string_view(kFooterRow, sizeof kFooterRow - 1));
}

BinaryPairOpened LoadBinaryPair(const std::string& oldPath, const std::string& newPath, int binMax,
                                TextLines& oldLines, TextLines& newLines) {
    std::FILE* oldFile = platform::OpenForRead(oldPath);
    std::FILE* newFile = platform::OpenForRead(newPath);
    // One block buffer serves both files in turn.
    unsigned char buffer[kBlockSize];
    if (oldFile) DumpFile(oldFile, binMax, buffer, oldLines);
    oldLines.Append(kEndElement);
    if (newFile) DumpFile(newFile, binMax, buffer, newLines);
    newLines.Append(kEndElement);
    if (oldFile) std::fclose(oldFile);
    if (newFile) std::fclose(newFile);
    return {oldFile != nullptr, newFile != nullptr};
}

}  // namespace pelmoraw
