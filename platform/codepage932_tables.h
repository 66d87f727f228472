// The code page 932 mapping tables (generated into codepage932_tables.cpp by
// tools/gen_cp932.py). Internal to the code page layer.
#pragma once

#include <array>
#include <cstdint>

namespace pelmoraw::cp932::tables {

inline constexpr int kLeadCount = 60;  // 0x81-0x9F and 0xE0-0xFC
inline constexpr int kTrailFirst = 0x40;
inline constexpr int kTrailCount = 0xFC - 0x40 + 1;

// Row of a lead byte in kDoubleByte; -1 for a byte that is not a lead byte.
[[nodiscard]] constexpr int LeadIndex(unsigned char b) {
    if (b >= 0x81 && b <= 0x9F) return b - 0x81;
    if (b >= 0xE0 && b <= 0xFC) return b - 0xE0 + 31;
    return -1;
}

extern const std::uint16_t kSingleByte[256];
extern const std::uint16_t kDoubleByte[kLeadCount][kTrailCount];
// Code page 932 code of each UTF-16 unit: below 0x100 a single byte, else
// lead * 256 + trail; 0 means no mapping (except for U+0000 itself).
extern const std::array<std::uint16_t, 65536> kFromUnicode;

// UTF-16 units that kFromUnicode maps to a code which reads back as another
// code point of the same character (the JIS mapping's WAVE DASH for code page
// 932's FULLWIDTH TILDE, and the like): exact, not a look-alike. Ascending.
inline constexpr int kSameCharacterCount = 7;
extern const std::uint16_t kSameCharacter[kSameCharacterCount];

}  // namespace pelmoraw::cp932::tables
