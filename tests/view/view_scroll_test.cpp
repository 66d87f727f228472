// Clamps, difference navigation, wheel arithmetic and the title-line lookup.
#include "view/view_scroll.h"

#include <gtest/gtest.h>

#include <string>

namespace pelmoraw {
namespace {

// One row per marker character; the text is the row's index.
ResultListing ListingOf(const std::string& kinds) {
    ResultListing l;
    for (size_t i = 0; i < kinds.size(); ++i) {
        l.Append(std::to_string(i), static_cast<RowKind>(kinds[i]));
    }
    return l;
}

TEST(ViewScrollTest, TopRowClampsBetweenZeroAndLastFullPage) {
    struct Case {
        int64_t target, rows;
        int pageRows;
        int64_t expected;
    } cases[] = {
        {1001, 1000, 31, 970},  // End: rows 970..999 fill lines 1..30
        {30, 1000, 31, 30},     // PageDown from 0 moves exactly 30 rows
        {-29, 1000, 31, 0},     // PageUp from the top
        {969, 1000, 31, 969},
        {971, 1000, 31, 970},
        {5, 10, 31, 0},  // a listing shorter than the window
        {11, 10, 31, 0},
        {-1, 0, 31, 0},                                            // empty listing
        {3'000'000'000LL, 3'000'000'100LL, 101, 3'000'000'000LL},  // 64-bit rows
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClampTopRow(c.target, c.rows, c.pageRows), c.expected)
            << c.target << " of " << c.rows << " rows, page " << c.pageRows;
    }
    EXPECT_EQ(MaxTopRow(1000, 31), 970);
}

TEST(ViewScrollTest, HorizontalClampFollowsDisplayWidth) {
    EXPECT_EQ(ClampHScroll(100, 100, 1), 99);  // SB_RIGHT with width 100
    EXPECT_EQ(ClampHScroll(500, 100, 1), 99);
    EXPECT_EQ(ClampHScroll(-3, 100, 1), 0);
    EXPECT_EQ(ClampHScroll(10, 100, 1), 10);
    EXPECT_EQ(ClampHScroll(10, 0, 1), 0);
    EXPECT_EQ(ClampHScroll(int64_t{1} << 40, 128, 1), 127);
}

TEST(ViewScrollTest, NextDifferenceStepsRunByRun) {
    //                          0123456789012345
    const ResultListing l = ListingOf("_F_  CC  A D_=C_");
    EXPECT_EQ(NextDifferenceRow(l, 0), 5);
    EXPECT_EQ(NextDifferenceRow(l, 5), 9);  // the run on line 1 is skipped
    EXPECT_EQ(NextDifferenceRow(l, 6), 9);  // inside a run: to the next run
    EXPECT_EQ(NextDifferenceRow(l, 9), 11);
    EXPECT_EQ(NextDifferenceRow(l, 11), 14);  // a summary row marked "C" is a stop
    EXPECT_EQ(NextDifferenceRow(l, 14), 14);  // no later run: stays
    EXPECT_EQ(NextDifferenceRow(l, 15), 15);
    EXPECT_EQ(NextDifferenceRow(ListingOf(""), 0), 0);
    EXPECT_EQ(NextDifferenceRow(ListingOf("CCC"), 0), 0);
}

TEST(ViewScrollTest, PreviousDifferenceFindsStartOfRunBefore) {
    //                          0123456789012345
    const ResultListing l = ListingOf("_F_  CC  A D_=C_");
    EXPECT_EQ(PreviousDifferenceRow(l, 15), 14);
    EXPECT_EQ(PreviousDifferenceRow(l, 14), 11);
    EXPECT_EQ(PreviousDifferenceRow(l, 11), 9);
    EXPECT_EQ(PreviousDifferenceRow(l, 9), 5);
    EXPECT_EQ(PreviousDifferenceRow(l, 8), 5);
    EXPECT_EQ(PreviousDifferenceRow(l, 6), 6);  // inside the first run: nothing before
    EXPECT_EQ(PreviousDifferenceRow(l, 5), 5);
    EXPECT_EQ(PreviousDifferenceRow(l, 0), 0);
    // Inside a run, the rest of it is skipped upwards, to the run before.
    const ResultListing runs = ListingOf("_AA_CCC_");
    EXPECT_EQ(PreviousDifferenceRow(runs, 6), 1);
    // A run that starts on row 0 is reached too.
    EXPECT_EQ(PreviousDifferenceRow(ListingOf("CC__A"), 4), 0);
    EXPECT_EQ(PreviousDifferenceRow(ListingOf(""), 0), 0);
}

TEST(ViewScrollTest, WheelMovesThreeRowsPerNotchTruncatingTowardsZero) {
    struct Case {
        int delta, lines;
    } cases[] = {{120, 3},
                 {-120, -3},
                 {40, 1},
                 {-40, -1},
                 {39, 0},
                 {-39, 0},
                 {0, 0},
                 {240, 6},
                 {79, 1},
                 {80, 2},
                 {INT32_MAX, 53687091}};
    for (const Case& c : cases) EXPECT_EQ(WheelLines(c.delta), c.lines) << c.delta;
}

class HeaderTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A pair block, then the summary block with a folder row.
        listing.Append(std::string(20, '-'), RowKind::Info);  // 0
        listing.Append("old/a.txt " + std::string(3, ' ') + "new/a.txt   ",
                       RowKind::FileName);                          // 1 (split 13)
        listing.Append(std::string(20, '-'), RowKind::Info);        // 2
        listing.Append("x", RowKind::Same);                         // 3
        listing.Append("y", RowKind::Changed);                      // 4
        listing.Append("", RowKind::Separator);                     // 5 opening row
        listing.Append("sum", RowKind::Info);                       // 6
        listing.Append("/t/old       /t/new", RowKind::Separator);  // 7 folder row
        listing.Append("a.txt", RowKind::Changed);                  // 8
    }
    ResultListing listing;
    const int split = 13;
};

TEST_F(HeaderTextTest, ShowsSideOfNearestNameRowAbove) {
    struct Case {
        int64_t row, column;
        const char* expected;
    } cases[] = {
        {0, 0, ""},                                  // no name row at or above
        {1, 0, ""},                                  // the name row itself is on screen
        {2, 0, "old/a.txt"},                         // left part, trailing blanks gone
        {2, 12, "old/a.txt"}, {2, 13, "new/a.txt"},  // right part from the split on
        {4, 50, "new/a.txt"}, {5, 0, ""},            // the opening row of the summary block
        {6, 0, ""},                                  // below the empty opening row
        {8, 0, "/t/old/"},                           // folder rows end in a separator
        {8, 14, "/t/new/"},   {9, 0, ""},            // beyond the listing
        {-1, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HeaderText(listing, split, c.row, c.column), c.expected)
            << "row " << c.row << " column " << c.column;
    }
}

TEST(HeaderTextCutTest, OldPathNeverEndsOnTheLeadByteOfAnOverwrittenCharacter) {
    // "o/" and a double-byte character whose second byte the new path,
    // written from the split on, took over.
    ResultListing listing;
    listing.Append("o/\x93n/x", RowKind::FileName);
    listing.Append("x", RowKind::Same);
    EXPECT_EQ(HeaderText(listing, 3, 1, 0), "o/");
    EXPECT_EQ(HeaderText(listing, 3, 1, 3), "n/x");
    EXPECT_EQ(HeaderText(listing, 4, 1, 0), "o/\x93n");  // a whole character stays
}

TEST_F(HeaderTextTest, SplitBeyondShortRowGivesEmptyRight) {
    EXPECT_EQ(HeaderText(listing, 200, 3, 0), "old/a.txt    new/a.txt");
    EXPECT_EQ(HeaderText(listing, 200, 3, 200), "");
    EXPECT_EQ(HeaderText(listing, 0, 3, 0), "old/a.txt    new/a.txt");  // split 0: all right
}

}  // namespace
}  // namespace pelmoraw
