#include "engine/binary_dump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "engine/end_element.h"
#include "platform/codepage932.h"
#include "platform/file_reader.h"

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

// One side's bytes to dump: its file, read as the dump goes, or the bytes of
// a stream, read once for every run (OperandStream).
class DumpInput {
  public:
    SideLoad Open(const platform::FilePath& path, const OperandStream* operand) {
        SideLoad side;
        const platform::FileBytes* stream = operand ? &operand->Bytes() : nullptr;
        if (!stream) {
            side.problem = file_.Open(path);
            side.errorNumber = file_.ErrorNumber();
            return side;
        }
        // A stream cut short by a read error shows what arrived, as a file does.
        const bool read = stream->problem == platform::ReadProblem::None ||
                          stream->problem == platform::ReadProblem::ReadFailed;
        side.problem = read ? platform::ReadProblem::None : stream->problem;
        side.errorNumber = stream->errorNumber;
        if (read) stream_ = stream;
        return side;
    }
    [[nodiscard]] bool IsOpen() const { return stream_ || file_.IsOpen(); }
    // The size when it is known: -1 for a stream a read error cut short.
    [[nodiscard]] long long Size() const {
        if (!stream_) return file_.Size();
        return stream_->problem == platform::ReadProblem::None
                   ? static_cast<long long>(stream_->size)
                   : -1;
    }
    // As InputFile::ReadFull: -1 for a read error before any byte.
    long ReadFull(char* buffer, size_t size) {
        if (!stream_) return file_.ReadFull(buffer, size);
        const size_t n = std::min(size, stream_->size - at_);
        if (n == 0 && stream_->problem != platform::ReadProblem::None && size != 0) return -1;
        std::memcpy(buffer, stream_->data.get() + at_, n);
        at_ += n;
        return static_cast<long>(n);
    }

  private:
    platform::InputFile file_;
    const platform::FileBytes* stream_ = nullptr;
    size_t at_ = 0;
};

// Dumps one open file: blocks until a short read or until the offset reaches
// the limit; the first block is always dumped. True when the limit stopped
// it, so the file may hold more.
bool DumpFile(DumpInput& file, int binMax, unsigned char* buffer, TextLines& lines) {
    uint32_t offset = 0;
    for (;;) {
        // A failed read shows only the bytes that did arrive, then stops.
        const long n = file.ReadFull(reinterpret_cast<char*>(buffer), kBlockSize);
        const size_t got = n > 0 ? static_cast<size_t>(n) : 0;
        DumpBlock(offset, buffer, got, lines);
        offset += kBlockSize;
        if (got < kBlockSize) return false;
        if (binMax <= 0 || offset >= static_cast<uint32_t>(binMax)) return true;
    }
}

// Do the rests of two files differ? Read side by side; a read error counts
// as a difference, as the bytes cannot be shown to be the same.
bool RestsDiffer(DumpInput& a, DumpInput& b) {
    if (a.Size() >= 0 && b.Size() >= 0 && a.Size() != b.Size()) return true;
    constexpr size_t kChunk = 64 * 1024;
    auto bufferA = std::make_unique_for_overwrite<char[]>(kChunk);
    auto bufferB = std::make_unique_for_overwrite<char[]>(kChunk);
    for (;;) {
        const long na = a.ReadFull(bufferA.get(), kChunk);
        const long nb = b.ReadFull(bufferB.get(), kChunk);
        if (na < 0 || nb < 0 || na != nb) return true;
        if (na == 0) return false;
        if (std::memcmp(bufferA.get(), bufferB.get(), static_cast<size_t>(na)) != 0) return true;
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

BinaryPairLoad LoadBinaryPair(const platform::FilePath& oldPath, const platform::FilePath& newPath,
                              int binMax, TextLines& oldLines, TextLines& newLines,
                              const PairStreams& streams) {
    DumpInput oldFile, newFile;
    BinaryPairLoad load{oldFile.Open(oldPath, streams.Old), newFile.Open(newPath, streams.New)};
    // One block buffer serves both files in turn.
    unsigned char buffer[kBlockSize];
    bool oldMore = false, newMore = false;
    if (oldFile.IsOpen()) oldMore = DumpFile(oldFile, binMax, buffer, oldLines);
    oldLines.Append(kEndElement);
    if (newFile.IsOpen()) newMore = DumpFile(newFile, binMax, buffer, newLines);
    newLines.Append(kEndElement);
    // Equal dumps show the pair as the same; whether it is, only the bytes
    // past them can tell.
    if ((oldMore || newMore) && oldFile.IsOpen() && newFile.IsOpen() && oldLines == newLines &&
        RestsDiffer(oldFile, newFile)) {
        load.oldSide.hidden.Add(kHiddenBeyondDump);
        load.newSide.hidden.Add(kHiddenBeyondDump);
    }
    return load;
}

}  // namespace pelmoraw
