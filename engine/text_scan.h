// Small byte scans shared by the readers, the comment test and the
// similarity test: the white space of the trim rules, and eight bytes at a
// time where a loop would look at bytes one by one.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// --- Sixty-four bytes at a time -------------------------------------------

// The bytes of the 64 at p that equal b, one bit each (bit i for p[i]).
[[nodiscard]] inline uint64_t BytesEqual64(const char* p, char b) {
#if defined(__SSE2__)
    const __m128i sought = _mm_set1_epi8(b);
    uint64_t mask = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        mask |= static_cast<uint64_t>(
                    static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, sought))))
                << (16 * k);
    }
    return mask;
#else
    uint64_t mask = 0;
    for (int i = 0; i < 64; ++i) mask |= uint64_t{p[i] == b} << i;
    return mask;
#endif
}

// The line feeds of a text, found 64 bytes a look: lines are short, so one
// look finds a few of them, where a search per line would pay its start for
// each.
class LineFeeds {
  public:
    // The first line feed at or after p in data up to end, or end.
    [[nodiscard]] size_t Next(const char* data, size_t p, size_t end) {
        for (;;) {
            if (p < at_ || p >= end_) {
                if (end - p < 64) {
                    const void* hit = std::memchr(data + p, '\n', end - p);
                    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - data) : end;
                }
                at_ = p;
                end_ = p + 64;
                feeds_ = BytesEqual64(data + p, '\n');
            }
            const uint64_t ahead = feeds_ & (~uint64_t{0} << (p - at_));
            if (ahead != 0) return at_ + static_cast<size_t>(std::countr_zero(ahead));
            p = end_;
        }
    }
    // Forgets what was looked at (another text follows).
    void Reset() { at_ = end_ = 0; }

  private:
    size_t at_ = 0, end_ = 0;  // the bytes of the last look
    uint64_t feeds_ = 0;
};

}  // namespace pelmoraw
