// What a side's lines do not show of its file's bytes: the causes, and for
// each cause a digest of what was hidden and where. A pair whose listing
// shows no difference differs where the listing cannot show it only when
// what was hidden differs, not when the files differ in what the listing
// shows or its options ignore (line ends, case, spacing).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pelmoraw {

// Causes of bytes that a side's lines do not show, as bits.
using HiddenBytes = uint8_t;
// Characters code page 932 lacks (shown as "?" or a look-alike), and bytes a
// conversion drops or stops at.
inline constexpr HiddenBytes kHiddenUnmappable = 1;
// The end-of-file mark 0x1A and the bytes after it.
inline constexpr HiddenBytes kHiddenEndMark = 2;
// A zero byte in a line and the rest of that line.
inline constexpr HiddenBytes kHiddenZeroByte = 4;
// Binary files: bytes past the dumped part, where the two files differ.
inline constexpr HiddenBytes kHiddenBeyondDump = 8;
// UTF-16: a last byte that makes no unit.
inline constexpr HiddenBytes kHiddenOddByte = 16;
inline constexpr size_t kHiddenCauseCount = 5;

// What was hidden, as one number: a character by its code point, or one of
// these plus a value.
inline constexpr uint32_t kHiddenByte = 0x110000;      // + a byte dropped as it stands
inline constexpr uint32_t kHiddenJisX0212 = 0x120000;  // + the code of a JIS X 0212 character

class HiddenLog {
  public:
    // A line of the side begins; what is noted next is placed in it.
    void StartLine() {
        ++line_;
        shown_ = nullptr;
        scanned_ = nonBlank_ = 0;
    }
    // Lines with nothing hidden.
    void SkipLines(size_t count) { line_ += count; }
    // what was hidden in the current line just after shown, the line's
    // shown bytes before it (within a line, each shown extends the last).
    // Its place is counted in the bytes that are no white space, so a
    // difference in spacing alone does not move it.
    void Note(HiddenBytes cause, std::string_view shown, uint32_t what);
    // what was hidden after the end of what the current line shows.
    void NoteAtEnd(HiddenBytes cause, uint32_t what);
    void NoteBytesAtEnd(HiddenBytes cause, std::string_view bytes);
    // A cause whose bytes are told apart where they are found (binary dumps).
    void Add(HiddenBytes cause) { causes_ |= cause; }

    [[nodiscard]] HiddenBytes Causes() const { return causes_; }
    // The causes whose hidden bytes differ between this side and other.
    // Digests of 64 bits stand for what was hidden: two sides that hid
    // different bytes agree by chance once in 2^64.
    [[nodiscard]] HiddenBytes CausesDifferingFrom(const HiddenLog& other) const;
    // The same causes and what each hid.
    [[nodiscard]] bool operator==(const HiddenLog& other) const {
        return causes_ == other.causes_ && digests_ == other.digests_;
    }

  private:
    static constexpr uint64_t kAtEnd = ~uint64_t{0};
    void Mix(HiddenBytes cause, uint64_t place, uint64_t what);

    HiddenBytes causes_ = 0;
    std::array<uint64_t, kHiddenCauseCount> digests_{};
    uint64_t line_ = 0;
    // The current line's shown bytes counted so far.
    const char* shown_ = nullptr;
    size_t scanned_ = 0;
    size_t nonBlank_ = 0;
};

}  // namespace pelmoraw
