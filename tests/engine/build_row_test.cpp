/*
 * Checks byte for byte the fixed-width rows that show an old line beside a new one. A table of
 * layouts gives each expected row as pieces of text at byte offsets on a blank row, and each case
 * is built twice: straight into a string, and by fitting its parts and painting them over blanks.
 * The direct painting of unchanged lines is held to the fit-and-paint path instead, over a grid of
 * widths, flags, texts and numbers. Rewriting a used buffer and cutting a text to a byte limit are
 * tested on their own.
 */
#include "engine/build_row.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelmoraw {
namespace {

struct Piece {
    // Counted in bytes from 0 and at most the row length, since std::string::replace throws beyond
    // that.
    size_t at;
    std::string text;
};

// A row of the given length made of spaces with the pieces written over
// them, cut to the length.
std::string Expected(size_t length, const std::vector<Piece>& pieces) {
    std::string row(length, ' ');
    // Pieces go on in order, so a later one covers an earlier one: "OLDPATHXYZ" at 0, then "NEW"
    // at 5, gives "OLDPANEWYZ". A piece that runs past the end lengthens the string here.
    for (const Piece& p : pieces) row.replace(p.at, p.text.size(), p.text);
    // Drops what a piece added past the end: the 20-byte deleted mark at 0 in a 14-byte row keeps
    // its first 14 bytes.
    row.resize(length);
    return row;
}

// The row is 2 * width + 14 bytes long with or without numbers. Its right half starts at width, or
// 6 bytes further on when numbers (five digits and a blank) are shown: for width 10 that is a row
// of 34 with the right half at 10 or 16. Except in two-text rows, width also limits the text of
// each half.
struct RowCase {
    const char* name;
    RowLayout kind;
    std::string left;
    int leftNo;
    std::string right;
    int rightNo;
    int width;
    bool numbers;
    // Holds the trailing blanks too, so a stray byte anywhere in the row fails the case.
    std::string expected;
};

TEST(BuildRowTest, Layouts) {
    // With width 4, an "a" in front leaves room for one whole character: that makes three bytes, a
    // second would end at five, and so the fourth byte stays blank. Without the "a", two
    // characters fill the four bytes exactly.
    const std::string eightDigits = "\x82\xa0\x82\xa2\x82\xa4\x82\xa6";  // four double-byte
    const RowCase cases[] = {
        {"same pair, no numbers", RowLayout::Same, "abc", 1, "abc", 1, 100, false,
         Expected(214, {{0, "abc"}})},
        {"same pair with numbers: right half blank", RowLayout::Same, "abc", 3, "abd", 4, 100, true,
         Expected(214, {{0, "00003 abc"}})},
        {"deleted with numbers", RowLayout::Deleted, "xyz", 12, "", 0, 100, true,
         Expected(214, {{0, "00012 xyz"}, {106, "|----- Deleted -----"}})},
        {"deleted without numbers", RowLayout::Deleted, "xyz", 12, "", 0, 100, false,
         Expected(214, {{0, "xyz"}, {100, "|----- Deleted -----"}})},
        {"added with numbers", RowLayout::Added, "", 0, "new", 7, 100, true,
         Expected(214, {{106, "|00007 new"}})},
        {"added without numbers", RowLayout::Added, "", 0, "new", 7, 100, false,
         Expected(214, {{100, "|new"}})},
        {"changed without numbers", RowLayout::Changed, "old", 1, "new", 2, 100, false,
         Expected(214, {{0, "old"}, {100, "|new"}})},
        {"changed with numbers", RowLayout::Changed, "old", 1, "new", 2, 10, true,
         Expected(34, {{0, "00001 old"}, {16, "|00002 new"}})},
        {"number of six digits shows its first five", RowLayout::Changed, "a", 123456, "b", 1234567,
         10, true, Expected(34, {{0, "12345 a"}, {16, "|12345 b"}})},
        {"texts longer than W are cut", RowLayout::Changed, "abcdefgh", 1, "ABCDEFGH", 1, 5, false,
         Expected(24, {{0, "abcde"}, {5, "|ABCDE"}})},
        {"cut never splits a double-byte character", RowLayout::Changed, "a" + eightDigits, 1,
         eightDigits, 1, 4, false, Expected(22, {{0, "a\x82\xa0"}, {4, "|\x82\xa0\x82\xa2"}})},
        {"end element leaves the left half blank", RowLayout::Deleted, "[EOF]", 5, "", 0, 10, true,
         Expected(34, {{16, "|----- Deleted -----"}})},
        {"two texts: right written over a long left", RowLayout::TwoTexts, "OLDPATHXYZ", 0, "NEW",
         0, 5, false, Expected(24, {{0, "OLDPATHXYZ"}, {5, "NEW"}})},
        {"two texts with numbers: no numbers written", RowLayout::TwoTexts, "old", 9, "new", 9, 10,
         true, Expected(34, {{0, "old"}, {16, "new"}})},
        {"W = 0: same row is blank", RowLayout::Same, "abc", 1, "abc", 1, 0, false,
         Expected(14, {})},
        {"W = 0: deleted mark cut to the row", RowLayout::Deleted, "abc", 1, "", 0, 0, false,
         Expected(14, {{0, "|----- Deleted -----"}})},
        {"W = 0: added keeps only the bar", RowLayout::Added, "", 0, "abc", 1, 0, false,
         Expected(14, {{0, "|"}})},
        {"W = 0: added with numbers", RowLayout::Added, "", 0, "abc", 1, 0, true,
         Expected(14, {{6, "|00001 "}})},
        {"W = 0: two texts keep 7 bytes", RowLayout::TwoTexts, "OLDPATH1", 0, "NEW", 0, 0, false,
         Expected(14, {{0, "NEWPATH"}})},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string row =
            BuildRow(c.kind, c.left, c.leftNo, c.right, c.rightNo, RowGeometry{c.width, c.numbers});
        EXPECT_EQ(row.size(), static_cast<size_t>(2 * c.width + 14));
        EXPECT_EQ(row, c.expected);
        // Painted over blanks, as rows laid out for a sink are, the same bytes.
        const RowParts parts =
            FitRow(c.kind, c.left, c.leftNo, c.right, c.rightNo, RowGeometry{c.width, c.numbers});
        // The painting call gets only a pointer, so the buffer has to be a full row long, and
        // blank, before it.
        std::string overBlanks(row.size(), ' ');
        PaintRowOnBlanks(parts, overBlanks.data());
        EXPECT_EQ(overBlanks, c.expected);
    }
}

// Same rows laid out together, without their parts, are the rows of their parts.
TEST(BuildRowTest, SameRowsWithoutPartsAreTheRowsOfTheirParts) {
    // Lengths are chosen around the widths below: "abc" just fills 3, the ten x just fill 10 and
    // the eleven y are one byte over.
    const std::string lines[] = {"",
                                 "abc",
                                 std::string(10, 'x'),
                                 std::string(11, 'y'),
                                 "a\x82\xa0\x82\xa2\x82\xa4\x82\xa6",
                                 "[EOF]",
                                 "\t tab"};
    for (int width : {0, 3, 10, 100}) {
        for (bool numbers : {false, true}) {
            for (bool eofIsText : {false, true}) {
                for (const std::string& line : lines) {
                    // 99999 is the last number that fits five digits, and 123456 is cut to 12345.
                    // For -7 only agreement of the two paths is required, not a given look.
                    for (int no : {1, 99999, 123456, -7}) {
                        SCOPED_TRACE(std::to_string(width) + (numbers ? " numbered " : " ") +
                                     (eofIsText ? "eof-text " : "") + line + " " +
                                     std::to_string(no));
                        const RowGeometry g{width, numbers, eofIsText};
                        std::string expected(RowWidth(width), ' ');
                        PaintRow(FitRow(RowLayout::Same, line, no, line, no, g), expected.data());
                        // Over bytes not blank: every byte of the row is written.
                        std::string row(RowWidth(width), '#');
                        // No text or number here contains '#', so a byte left unwritten shows up
                        // in the comparison.
                        PaintSameRow(line, no, g, row.data());
                        EXPECT_EQ(row, expected);
                    }
                }
            }
        }
    }
}

TEST(BuildRowTest, IntoReusesBufferAndReplacesContents) {
    std::string buffer = "left over from before, much longer than the row will be";
    // Width 3 makes a row of 20 bytes, shorter than the old contents, so the buffer must shrink as
    // well as lose its old text.
    BuildRowInto(buffer, RowLayout::Added, "", 0, "x", 1, RowGeometry{3, false});
    EXPECT_EQ(buffer, Expected(20, {{3, "|x"}}));
}

TEST(FitTextTest, Limits) {
    // Limits count bytes, and a negative one acts as 0. Some literals are split after a hex escape
    // because a hex digit right behind it, as in "\x81" "0", would be read as part of the escape.
    struct {
        std::string text;
        int limit;
        std::string expected;
    } cases[] = {
        {"", 5, ""},
        {"abc", 3, "abc"},
        {"abcd", 3, "abc"},
        {"abc", 0, ""},
        {"abc", -4, ""},
        {"\x82\xa0\x82\xa2", 3, "\x82\xa0"},
        {"a\x82\xa0", 2, "a"},
        // A cut never ends on a lead byte, legal pair or not: whatever is
        // written after the cut would become its second byte.
        {"\x82 b", 1, ""},
        {"ab\x81"
         "0",
         3, "ab"},
        {"ab\x81"
         "0",
         4,
         "ab\x81"
         "0"},
        // The walk from the start decides: here 0x83 at position 1 is a trail byte.
        {"\x82\x83\x83\x41", 3, "\x82\x83"},
    };
    for (const auto& c : cases) EXPECT_EQ(FitText(c.text, c.limit), c.expected) << c.text;
}

}  // namespace
}  // namespace pelmoraw
