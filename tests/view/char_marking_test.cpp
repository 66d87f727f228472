/*
 * Checks how the two halves of a changed row are compared and marked byte by byte, and the two
 * helpers that compare and step over characters. Rows are built as text with a bar at a known
 * byte, marked, and turned back into letters, so each expectation can be read against its row.
 * Further tests cover line numbers inside the halves, rows that give no marks at all, and
 * double-byte characters, including a lead byte left alone at the end.
 */
#include "view/char_marking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/build_row.h"
#include "engine/row_layout.h"

namespace pelmoraw {
namespace {

// Also cuts: a text longer than width loses its tail, so the bar that follows is at byte width
// whatever the input.
std::string Pad(std::string s, size_t width) {
    s.resize(width, ' ');
    return s;
}

// A changed row without line numbers: each half padded to w bytes.
std::string Row(const std::string& left, const std::string& right, size_t w) {
    return Pad(left, w) + "|" + Pad(right, w);
}

// Marks as text, one letter per byte: '.' none, 'a' added, 'd' deleted,
// 'c' changed; the left half, then '|', then the right half.
std::string Show(const std::vector<CharMark>& marks, size_t split) {
    std::string out;
    // There are 2 * split + 2 marks: the left half, the bar at split, the right half, and one
    // extra entry at 2 * split + 1 that is left out of the text.
    for (size_t i = 0; i < marks.size(); ++i) {
        if (i == split) {
            out += '|';
            continue;
        }
        if (i == 2 * split + 1) continue;
        // The string is indexed by the enum's value, so its letters must stay in the order of
        // CharMark: none 0, added 1, deleted 2, changed 3.
        out += ".adc"[static_cast<int>(marks[i])];
    }
    return out;
}

std::string NoMarks(size_t split) {
    return std::string(split, '.') + "|" + std::string(split, '.');
}

// split is the byte index of the bar, upper true makes case count as a difference, and k is how
// many characters must agree again after a difference. expected has the form Show returns.
struct MarkCase {
    const char* name;
    std::string row;
    int split;
    bool upper;
    int k;
    std::string expected;
};

TEST(CharMarkingTest, Cases) {
    const std::string aa = "\x88\x9f";  // a double-byte character
    const std::string bb = "\x82\xa0";  // another one
    // In the worked example the halves part at byte 3, X against d. Passing over X alone brings d
    // against d, which is enough agreement for k = 1, so only that byte is marked deleted. In
    // "aXYc" against "aYXc" skipping one character on either side would do; the old side is
    // skipped first, so X is deleted on the left and then added on the right.
    const MarkCase cases[] = {
        {"worked example: one old character deleted", Row("abcXdef", "abcdef", 10), 10, true, 1,
         "...d......|.........."},
        {"agreement of 0 characters: nothing marked", Row("abcXdef", "zzz", 10), 10, true, 0,
         NoMarks(10)},
        {"negative agreement: nothing marked", Row("abc", "xyz", 10), 10, true, -3, NoMarks(10)},
        {"case ignored", Row("Abc", "abc", 8), 8, false, 1, NoMarks(8)},
        {"case kept: replaced letter", Row("Abc", "abc", 8), 8, true, 1, "c.......|c......."},
        {"double-byte replacement marks both bytes", Row("ab" + aa + "cd", "ab" + bb + "cd", 10),
         10, true, 1, "..cc......|..cc......"},
        {"two characters inserted", Row("abcdefgh", "abcXYdefgh", 12), 12, true, 1,
         "............|...aa......."},
        {"characters deleted at the start", Row("XYabcdef", "abcdef", 10), 10, true, 1,
         "dd........|.........."},
        {"single replaced letter", Row("aXb", "aYb", 6), 6, true, 1, ".c....|.c...."},
        {"equal skips on both sides count as deleted", Row("aXYc", "aYXc", 8), 8, true, 1,
         ".d......|..a....."},
        {"difference in the last two bytes is not marked", Row("abcdef", "abcdXY", 6), 6, true, 1,
         NoMarks(6)},
        {"half shorter than 3 bytes", "ab|cd", 2, true, 1, NoMarks(2)},
        {"right half shorter than 3 bytes", "abcdef|xy", 6, true, 1,
         std::string(6, '.') + "|" + std::string(2, '.')},
        {"agreement of 3 characters", Row("abcXdefg", "abcYdefg", 12), 12, true, 3,
         "...c........|...c........"},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto marks = MarkChangedRow(c.row, c.split, c.upper, c.k);
        ASSERT_TRUE(marks.has_value());
        // The size depends on split alone, even when the right half is short. It is asserted first
        // because the lines below index by it.
        ASSERT_EQ(marks->size(), 2 * static_cast<size_t>(c.split) + 2);
        EXPECT_EQ(marks->at(static_cast<size_t>(c.split)), CharMark::None);
        EXPECT_EQ(marks->back(), CharMark::None);
        // A row may end before its right half is full: "abcdef|xy" with split 6 has 9 - 6 - 1 = 2
        // bytes there, so only the first 6 + 1 + 2 letters are compared.
        const size_t rightLen = std::min(c.row.size() - c.split - 1, static_cast<size_t>(c.split));
        EXPECT_EQ(Show(*marks, c.split).substr(0, c.split + 1 + rightLen), c.expected);
    }
}

TEST(CharMarkingTest, LineNumbersTakePart) {
    // Old line 12 and new line 13: only the last digit differs.
    const RowGeometry g{20, true};
    // The numbers widen each half from 20 to 26 bytes, so the bar is at byte 26 and the right half
    // starts at 27. The last digit is byte 4 of its half, hence marks at 4 and 31.
    const std::string row = BuildRow(RowLayout::Changed, "same text", 12, "same text", 13, g);
    const auto marks = MarkChangedRow(row, 26, true, 1);
    ASSERT_TRUE(marks.has_value());
    std::string expected = NoMarks(26);
    expected[4] = 'c';
    expected[27 + 4] = 'c';
    EXPECT_EQ(Show(*marks, 26), expected);
}

TEST(CharMarkingTest, NotApplicableWithoutBar) {
    // No result means the row has no bar at split: another byte is there, the row is too short, or
    // split is negative. A bar as the very last byte is enough, with an empty right half.
    EXPECT_FALSE(MarkChangedRow("summary row without the bar here", 10, true, 1).has_value());
    EXPECT_FALSE(MarkChangedRow("short", 10, true, 1).has_value());
    EXPECT_FALSE(MarkChangedRow("abc|def", -1, true, 1).has_value());
    EXPECT_TRUE(MarkChangedRow("abc|", 3, true, 1).has_value());
}

TEST(CharMarkingTest, MatchRun) {
    // n counts characters, not bytes, and zero or less matches anything. Texts that end together
    // before n characters still match, but one ending alone does not.
    struct {
        std::string a, b;
        int n;
        bool match;
    } cases[] = {
        {"abc", "abc", 3, true},
        {"abc", "abd", 3, false},
        {"abc", "abd", 2, true},
        {"ab", "ab", 5, true},    // both end together
        {"ab", "abc", 5, false},  // only a ends
        {"abc", "ab", 5, false},
        {"x", "y", 0, true},
        {"x", "y", -1, true},
        {"\x82\xa0x", "\x82\xa0y", 1, true},
        {"\x82\xa0", "\x82\xa1", 1, false},
        {"\x82\xa0", "\x82", 1, false},  // b ends inside a's character
        {"\x82", "\x82", 1, true},       // a lone lead byte is one character
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchRun(c.a, c.b, c.n), c.match) << c.a << " / " << c.b << " " << c.n;
}

TEST(CharMarkingTest, StepChar) {
    // Both positions advance by the width of the character at the given index, whatever they held
    // before: y goes 10, 12, 13, 14 as the widths are 2, 1, 1.
    int x = 0, y = 10;
    StepChar("\x82\xa0z", 0, x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 12);
    StepChar("\x82\xa0z", 2, x, y);
    EXPECT_EQ(x, 3);
    StepChar("a\x82", 1, x, y);  // lead byte at the end stands alone
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 14);
}

}  // namespace
}  // namespace pelmoraw
