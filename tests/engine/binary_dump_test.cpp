// Hexadecimal dump rows of binary files.
#include "engine/binary_dump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "support/lines_of.h"
#include "support/temp_dir.h"

namespace pelmoraw {
namespace {

const std::string kHeader =
    "--------|-0--1--2--3--4--5--6--7--8--9--A--B--C--D--E--F-|---0123456789ABCDEF";
const std::string kFooter =
    "--------|------------------------------------------------|-------------------";

std::vector<std::string> Dump(const std::vector<unsigned char>& bytes, uint32_t offset = 0) {
    TextLines lines;
    DumpBlock(offset, bytes.data(), bytes.size(), lines);
    return testing::StringsOf(lines);
}

// The character column: everything after the 61 bytes of offset, hex and bar.
std::string CharColumn(const std::string& row) { return row.substr(61); }

std::vector<unsigned char> Sequence(size_t n, unsigned char first = 0) {
    std::vector<unsigned char> v(n);
    std::iota(v.begin(), v.end(), first);
    return v;
}

TEST(DumpBlockTest, FullBlockLayout) {
    std::vector<unsigned char> bytes = Sequence(256);
    auto lines = Dump(bytes, 0x100);
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines.front(), kHeader);
    EXPECT_EQ(lines.back(), kFooter);
    EXPECT_EQ(kHeader.size(), 77u);
    EXPECT_EQ(kFooter.size(), 77u);
    EXPECT_EQ(lines[1],
              "00000100|00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f |   ................");
    // Offset 160 of the block (0x1a0): 0xa0 .. 0xaf; 0xa1-0xa5 are punctuation.
    EXPECT_EQ(lines[11].substr(0, 9), "000001a0|");
    // 0x9f at the end of the row before pairs with 0xa0, so this row starts
    // with the blank of the carry.
    EXPECT_EQ(CharColumn(lines[11]), " .....\xA6\xA7\xA8\xA9\xAA\xAB\xAC\xAD\xAE\xAF");
    EXPECT_EQ(lines[16].substr(9 + 15 * 3, 3), "ff ");
    for (size_t i = 1; i < 17; ++i) EXPECT_EQ(lines[i].substr(57, 4), "|   ") << i;
}

TEST(DumpBlockTest, CharacterClasses) {
    // blank, punctuation, digit, letters, control, DEL, half-width katakana
    std::vector<unsigned char> bytes = {' ', '!',  '7',  'a',  'Z',  0x09, 0x7F, 0xB1,
                                        '~', 0xA1, 0xA5, 0xA6, 0xDF, 0xFD, 0x80, 'q'};
    auto lines = Dump(bytes);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(CharColumn(lines[1]), "..7aZ..\xB1...\xA6\xDF..q");
}

TEST(DumpBlockTest, DoubleByteCharacterCarriesAcrossRows) {
    std::vector<unsigned char> bytes(32, 'x');
    bytes[15] = 0x88;  // 亜 = 88 9F
    bytes[16] = 0x9F;
    auto lines = Dump(bytes);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(CharColumn(lines[1]), std::string(15, 'x') + "\x88\x9F");
    // The second byte is not shown again; a blank stands in its place.
    EXPECT_EQ(CharColumn(lines[2]), " " + std::string(15, 'x'));
    EXPECT_EQ(lines[2].substr(9, 3), "9f ");
}

TEST(DumpBlockTest, DoubleByteCharacterInsideRow) {
    std::vector<unsigned char> bytes(16, 'x');
    bytes[3] = 0x83;  // ソ = 83 5C: its second byte is a backslash
    bytes[4] = 0x5C;
    auto lines = Dump(bytes);
    EXPECT_EQ(CharColumn(lines[1]), "xxx\x83\x5C" + std::string(11, 'x'));
}

TEST(DumpBlockTest, LeadByteAtBlockEndIsJudgedAlone) {
    std::vector<unsigned char> bytes(256, 'x');
    bytes[255] = 0x88;
    auto lines = Dump(bytes);
    EXPECT_EQ(CharColumn(lines[16]), std::string(15, 'x') + ".");
    // The next block starts afresh: its first byte follows the ordinary rules.
    std::vector<unsigned char> next(16, 'y');
    next[0] = 'A';  // would have been the trail byte
    auto more = Dump(next, 256);
    EXPECT_EQ(CharColumn(more[1]), "A" + std::string(15, 'y'));
}

TEST(DumpBlockTest, PartialLastRowShowsNoByteBeyondTheData) {
    std::vector<unsigned char> bytes(100, 'k');
    bytes[99] = 0x88;  // a lead byte whose partner is not in the data
    auto lines = Dump(bytes);
    ASSERT_EQ(lines.size(), 9u);  // header, 7 data rows, footer
    const std::string& last = lines[7];
    EXPECT_EQ(last.substr(0, 9), "00000060|");
    EXPECT_EQ(last.substr(9, 12), "6b 6b 6b 88 ");
    EXPECT_EQ(last.substr(21, 36), std::string(36, ' '));
    EXPECT_EQ(last.substr(57, 4), "|   ");
    EXPECT_EQ(CharColumn(last), "kkk.");
}

TEST(DumpBlockTest, EmptyBlockHasHeaderAndFooterOnly) {
    auto lines = Dump({});
    EXPECT_EQ(lines, (std::vector<std::string>{kHeader, kFooter}));
}

class LoadBinaryPairTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& name, size_t size) {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7);
        return dir_.Write(name, bytes);
    }
    testing::TempDir dir_{"pelmoraw_bin_"};
};

// Rows per file: each block adds header + data rows + footer; then "[EOF]".
TEST_F(LoadBinaryPairTest, BlockCountFollowsBinMax) {
    struct Case {
        size_t size;
        int binMax;
        size_t rows;
        const char* lastDataOffset;
    } cases[] = {
        {0, 1024, 3, nullptr},         // one empty block
        {100, 1024, 10, "00000060"},   // 7 data rows
        {256, 1024, 21, "000000f0"},   // a full block, then an empty one
        {5000, 1000, 73, "000003f0"},  // rounded up to 4 blocks
        {5000, 1024, 73, "000003f0"},  // exactly 4 blocks
        {5000, 0, 19, "000000f0"},     // not positive: one block
        {5000, -5, 19, "000000f0"},    // not positive: one block
        {5000, 257, 37, "000001f0"},   // two blocks
        {300, 1024, 24, "00000120"},   // short second block ends the file
    };
    for (const Case& c : cases) {
        TextLines oldLines, newLines;
        std::string path = Write("f" + std::to_string(c.size) + ".bin", c.size);
        BinaryPairLoad loaded = LoadBinaryPair(path, path, c.binMax, oldLines, newLines);
        SCOPED_TRACE(::testing::Message() << c.size << " bytes, BinMax " << c.binMax);
        EXPECT_TRUE(loaded.oldSide.Opened() && loaded.newSide.Opened());
        ASSERT_EQ(oldLines.size(), c.rows);
        EXPECT_EQ(oldLines, newLines);
        EXPECT_EQ(oldLines.back(), "[EOF]");
        if (c.lastDataOffset) {
            std::string_view last;
            for (const std::string_view row : oldLines)
                if (row[0] != '-' && row != "[EOF]") last = row;
            EXPECT_EQ(last.substr(0, 8), c.lastDataOffset);
        }
    }
}

TEST_F(LoadBinaryPairTest, MissingSideGetsOnlyEof) {
    std::string present = Write("a.bmp", 20);
    std::string missing = dir_.Path("none.bmp");
    TextLines oldLines, newLines;
    BinaryPairLoad loaded = LoadBinaryPair(missing, present, 1024, oldLines, newLines);
    EXPECT_FALSE(loaded.oldSide.Opened());
    EXPECT_TRUE(loaded.newSide.Opened());
    EXPECT_EQ(oldLines, TextLines{"[EOF]"});
    EXPECT_EQ(newLines.size(), 5u);

    oldLines.clear();
    newLines.clear();
    // A directory cannot be opened as a file.
    loaded = LoadBinaryPair(dir_.Root().string(), missing, 1024, oldLines, newLines);
    EXPECT_FALSE(loaded.oldSide.Opened() || loaded.newSide.Opened());
    EXPECT_EQ(oldLines, TextLines{"[EOF]"});
    EXPECT_EQ(newLines, TextLines{"[EOF]"});
}

TEST_F(LoadBinaryPairTest, DifferencesPastTheDumpAreTold) {
    const std::string base(3000, 'x');
    auto changedAt = [&](size_t at) {
        std::string s = base;
        s[at] = 'y';
        return s;
    };
    const struct {
        const char* name;
        std::string oldBytes, newBytes;
        int binMax;
        bool hidden;
    } cases[] = {
        {"same files", base, base, 1024, false},
        {"differ past the dump", base, changedAt(2000), 1024, true},
        {"differ in the last byte", base, changedAt(2999), 1024, true},
        {"longer past the dump", base, base + "z", 1024, true},
        {"differ inside the dump: the listing shows it", base, changedAt(10), 1024, false},
        {"whole files dumped", base, base, 4096, false},
        {"one ends where the dump ends", base.substr(0, 1024), base, 1024, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLines oldLines, newLines;
        const BinaryPairLoad loaded =
            LoadBinaryPair(dir_.Write("o.bin", c.oldBytes), dir_.Write("n.bin", c.newBytes),
                           c.binMax, oldLines, newLines);
        const HiddenBytes expected = c.hidden ? kHiddenBeyondDump : 0;
        EXPECT_EQ(loaded.oldSide.hidden.Causes(), expected);
        EXPECT_EQ(loaded.newSide.hidden.Causes(), expected);
        EXPECT_EQ(UnshownDifference(loaded.oldSide, loaded.newSide), expected);
    }
}

}  // namespace
}  // namespace pelmoraw
