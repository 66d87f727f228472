// Marks the differing characters of a changed row, half against half.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pelmoraw {

enum class CharMark : uint8_t { None = 0, Added = 1, Deleted = 2, Changed = 3 };

// Marks for a row: 2 * split + 2 entries; left byte i is marks[i], right
// byte j is marks[split + 1 + j]. nullopt when the byte at split is not the
// bar (the row is then painted whole).
[[nodiscard]] std::optional<std::vector<CharMark>> MarkChangedRow(std::string_view row, int split,
                                                                  bool upper, int agreeChars);

// Are the next n characters at a and b equal (widths taken from a)?
[[nodiscard]] bool MatchRun(std::string_view a, std::string_view b, int n);

// Adds the width of the character at text[pos] (2 for a legal double-byte
// character, else 1) to both x and y.
void StepChar(std::string_view text, int pos, int& x, int& y);

}  // namespace pelmoraw
