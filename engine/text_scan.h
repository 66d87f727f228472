// Small byte scans shared by the readers, the comment test and the
// similarity test: the white space of the trim rules, and eight bytes at a
// time where a loop would look at bytes one by one.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace pelmoraw {

// White space as trimming sees it: 0x09 to 0x0D and the blank.
[[nodiscard]] constexpr bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// s without its leading and trailing white space.
[[nodiscard]] constexpr std::string_view TrimBlanks(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// --- Eight bytes at a time -------------------------------------------------

inline constexpr uint64_t kWordOnes = 0x0101010101010101ull;
inline constexpr uint64_t kWordHighBits = 0x8080808080808080ull;

// The eight bytes at p as one word, in memory order (no alignment needed).
[[nodiscard]] inline uint64_t LoadWord(const void* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// 0x80 in every byte of w that equals b, 0 in the others. Per byte, t = w ^ b
// is 0 exactly for the bytes sought; (t & 0x7F) + 0x7F sets the high bit of
// every other byte's low seven bits and no carry leaves a byte.
[[nodiscard]] constexpr uint64_t BytesEqual(uint64_t w, unsigned char b) {
    const uint64_t t = w ^ (b * kWordOnes);
    return ~(((t & ~kWordHighBits) + ~kWordHighBits) | t) & kWordHighBits;
}

// The first position from p on (up to end) that may hold a byte of 0x80 or
// above: whole words of bytes below 0x80 are stepped over, the rest is left
// to the caller's byte-by-byte walk.
[[nodiscard]] inline size_t SkipAsciiWords(const char* s, size_t p, size_t end) {
    for (; p + 8 <= end; p += 8)
        if (LoadWord(s + p) & kWordHighBits) break;
    return p;
}

// The first position from p on (up to end) that may hold a byte other than
// b, by whole words of b.
[[nodiscard]] inline size_t SkipByteWords(const char* s, size_t p, size_t end, unsigned char b) {
    const uint64_t all = b * kWordOnes;
    for (; p + 8 <= end; p += 8)
        if (LoadWord(s + p) != all) break;
    return p;
}

// The first position from p on (up to end) of a byte other than b.
[[nodiscard]] inline size_t SkipBytes(const char* s, size_t p, size_t end, unsigned char b) {
    p = SkipByteWords(s, p, end, b);
    if constexpr (std::endian::native == std::endian::little) {
        // The word at p holds another byte: the lowest of its marks.
        if (p + 8 <= end)
            return p + static_cast<size_t>(
                           std::countr_zero(~BytesEqual(LoadWord(s + p), b) & kWordHighBits) / 8);
    }
    while (p < end && static_cast<unsigned char>(s[p]) == b) ++p;
    return p;
}

// How many bytes of s equal b. Per word, the marks of BytesEqual (0x80 in
// each byte found) are moved to 0x01 and summed into the top byte by the
// multiply; eight marks never carry out of it.
[[nodiscard]] inline size_t CountByte(std::string_view s, unsigned char b) {
    size_t count = 0, p = 0;
    for (; p + 8 <= s.size(); p += 8)
        count +=
            static_cast<size_t>(((BytesEqual(LoadWord(s.data() + p), b) >> 7) * kWordOnes) >> 56);
    for (; p < s.size(); ++p) count += static_cast<unsigned char>(s[p]) == b;
    return count;
}

// The first byte of 0x80 or more from p on (up to end), or end.
[[nodiscard]] inline size_t FirstHighByte(const char* s, size_t p, size_t end) {
    p = SkipAsciiWords(s, p, end);
    while (p < end && (static_cast<unsigned char>(s[p]) & 0x80) == 0) ++p;
    return p;
}

// Is every byte of s below 0x80?
[[nodiscard]] inline bool IsAscii(std::string_view s) {
    return FirstHighByte(s.data(), 0, s.size()) == s.size();
}

}  // namespace pelmoraw
