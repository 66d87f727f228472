// Selection arithmetic: every MoveSelection operation at the clamps, the
// band it leaves, the lines of rows, the range and the copied text.
#include "view/view_selection.h"

#include <gtest/gtest.h>

#include <string>

namespace pelmoraw {
namespace {

// 1000 rows, 31 lines per page (30 listing lines), bar at column 10.
SelectionFrame FrameAt(int64_t top, int64_t rows = 1000) { return {rows, top, 31, 10}; }

TEST(RowToLineTest, RowsFromTheTopGetLinesFromOneAndRowsAboveNegativeLines) {
    struct Case {
        int64_t row, top, line;
    } cases[] = {
        {5, 5, 1},
        {6, 5, 2},
        {34, 5, 30},
        {4, 5, -1},
        {0, 5, -5},
        {-1, 0, -1},
        {-1, 5, -6},
        {0, 0, 1},
        // The difference is that of the low 32 bits.
        {(int64_t{1} << 32) + 7, 2, 6},
    };
    for (const Case& c : cases) EXPECT_EQ(RowToLine(c.row, c.top), c.line) << c.row << "@" << c.top;
}

// The row argument matters only to SetAnchor and SetCaret; the other operations step from the
// stored ends. The caret stays within 0 and the row count, which is one past the last row.
// AnchorUp and AnchorDown put both ends on the same row, so they start a new one-row selection. An
// anchor of 0 counts as not chosen yet, and both then start just below the top row: top 40 gives
// 41, whatever the caret was.
TEST(MoveSelectionTest, EachOperationMovesAnchorOrCaretAndClamps) {
    struct Case {
        const char* what;
        SelectOp op;
        int64_t row;
        int64_t anchorBefore, caretBefore;
        int64_t top;
        int64_t anchor, caret;
    } cases[] = {
        {"set anchor", SelectOp::SetAnchor, 17, 3, 4, 0, 17, 4},
        {"set caret", SelectOp::SetCaret, 17, 3, 4, 0, 3, 17},
        {"set caret past the end", SelectOp::SetCaret, 5000, 3, 4, 0, 3, 1000},
        {"set anchor above row 0: no lower clamp", SelectOp::SetAnchor, -1, 3, 4, 0, -1, 4},
        {"caret up", SelectOp::CaretUp, 0, 3, 4, 0, 3, 3},
        {"caret up at 0", SelectOp::CaretUp, 0, 3, 0, 0, 3, 0},
        {"caret up from above row 0", SelectOp::ExtendUp, 0, 3, -1, 0, 3, 0},
        {"extend up", SelectOp::ExtendUp, 0, 3, 9, 0, 3, 8},
        {"caret down", SelectOp::CaretDown, 0, 3, 4, 0, 3, 5},
        {"extend down at the end", SelectOp::ExtendDown, 0, 3, 1000, 0, 3, 1000},
        {"caret to top", SelectOp::CaretToTop, 0, 3, 400, 0, 3, 0},
        {"caret to end: one past the last row", SelectOp::CaretToEnd, 0, 3, 4, 0, 3, 1000},
        {"refresh changes nothing", SelectOp::Refresh, 0, 3, 4, 0, 3, 4},
        {"refresh clamps a stale caret", SelectOp::Refresh, 0, 3, 2000, 0, 3, 1000},
        {"anchor up, none chosen yet", SelectOp::AnchorUp, 0, 0, 7, 40, 41, 41},
        {"anchor up", SelectOp::AnchorUp, 0, 12, 20, 0, 11, 11},
        {"anchor up from above row 0", SelectOp::AnchorUp, 0, -1, 20, 0, 0, 0},
        {"anchor down, none chosen yet", SelectOp::AnchorDown, 0, 0, 7, 40, 41, 41},
        {"anchor down", SelectOp::AnchorDown, 0, 12, 20, 0, 13, 13},
        {"anchor down at the end", SelectOp::AnchorDown, 0, 1000, 3, 0, 1000, 1000},
    };
    for (const Case& c : cases) {
        SelectionState s;
        s.SelAnchor = c.anchorBefore;
        s.SelCaret = c.caretBefore;
        // The state is filled by hand before the call, so a case can start from ends outside the
        // listing, such as a caret of 2000 in 1000 rows.
        MoveSelection(s, c.op, c.row, FrameAt(c.top));
        EXPECT_EQ(s.SelAnchor, c.anchor) << c.what;
        EXPECT_EQ(s.SelCaret, c.caret) << c.what;
    }
}

TEST(MoveSelectionTest, BandIsTheVisiblePartAndTheResultSaysWhenToScroll) {
    struct Case {
        const char* what;
        int64_t anchor, caret, top;
        CellRect band;
        bool edge;
    } cases[] = {
        {"one row in the middle", 12, 12, 5, {0, 8, 20, 8}, false},
        {"reversed range", 14, 11, 5, {0, 7, 20, 10}, false},
        {"on the first listing line", 5, 5, 5, {0, 1, 20, 1}, true},
        {"starting above the window", 2, 9, 5, {0, 1, 20, 5}, true},
        {"on the last whole line", 34, 34, 5, {0, 30, 20, 30}, false},
        {"one below the last whole line", 35, 35, 5, {0, 31, 20, 31}, true},
        {"reaching far below", 20, 900, 5, {0, 16, 20, 31}, true},
        {"entirely above", 1, 3, 5, kNoBand, false},
        {"entirely below", 200, 300, 5, kNoBand, false},
        {"row above row 0 from the title line", -1, -1, 0, kNoBand, false},
    };
    for (const Case& c : cases) {
        SelectionState s;
        s.SelAnchor = c.anchor;
        s.SelCaret = c.caret;
        // Refresh leaves these ends as they are, so the band and the result depend on the table's
        // rows and top alone.
        EXPECT_EQ(MoveSelection(s, SelectOp::Refresh, 0, FrameAt(c.top)), c.edge) << c.what;
        EXPECT_EQ(s.SelBand, c.band) << c.what;
    }
}

TEST(MoveSelectionTest, ABandFollowsTheTopRowWhenTheWindowScrolls) {
    SelectionState s;
    MoveSelection(s, SelectOp::SetAnchor, 40, FrameAt(30));
    MoveSelection(s, SelectOp::SetCaret, 42, FrameAt(30));
    // The extra parentheses keep the macro from reading the commas inside the braces as separate
    // arguments.
    EXPECT_EQ(s.SelBand, (CellRect{0, 11, 20, 13}));
    MoveSelection(s, SelectOp::Refresh, 0, FrameAt(39));
    EXPECT_EQ(s.SelBand, (CellRect{0, 2, 20, 4}));
    MoveSelection(s, SelectOp::Refresh, 0, FrameAt(100));
    EXPECT_EQ(s.SelBand, kNoBand);
}

// The two ends may lie in either order in the state; code that walks the rows should take them
// from here. The second value is itself a selected row, so equal ends mean one row.
TEST(SelectedRangeTest, AscendingWhicheverEndIsAhead) {
    SelectionState s;
    s.SelAnchor = 9;
    s.SelCaret = 3;
    EXPECT_EQ(SelectedRange(s), (std::pair<int64_t, int64_t>{3, 9}));
    s.SelCaret = 12;
    EXPECT_EQ(SelectedRange(s), (std::pair<int64_t, int64_t>{9, 12}));
    s.SelCaret = 9;
    EXPECT_EQ(SelectedRange(s), (std::pair<int64_t, int64_t>{9, 9}));
}

TEST(MouseAreaTest, TitleLineIsInsideTheLastWholeLineIsNot) {
    const CellRect area{0, 0, 20, 30};
    EXPECT_TRUE(InMouseArea(area, 0, 0));
    EXPECT_TRUE(InMouseArea(area, 19, 29));
    EXPECT_FALSE(InMouseArea(area, 20, 5));
    EXPECT_FALSE(InMouseArea(area, 5, 30));
    EXPECT_FALSE(InMouseArea(area, -1, 5));
    EXPECT_FALSE(InMouseArea(CellRect{0, 0, 0, 0}, 0, 0));  // before the first resize
}

// Trailing blanks are kept and an empty row still contributes its line feed. An end row past the
// listing adds nothing, but a start above row 0 empties the whole result instead of being moved to
// row 0.
TEST(SelectedRowsTest, TheSelectedRowsEachEndedByALineFeed) {
    ResultListing listing;
    listing.Append("first  ", RowKind::Same);
    listing.Append("", RowKind::Info);
    listing.Append("\x8a\xbf\x8e\x9a |x", RowKind::Changed);  // double-byte text kept
    struct Case {
        int64_t anchor, caret;
        std::u16string text;
    } cases[] = {
        {0, 0, u"first  \n"},  // before any selection: row 0
        {2, 0, u"first  \n\n\u6F22\u5B57 |x\n"},
        {1, 3, u"\n\u6F22\u5B57 |x\n"},  // the end row one past the last
        {-1, -1, u""},                   // the row above row 0
        {-1, 2, u""},                    // a range starting above row 0
        {3, 3, u""},
    };
    for (const Case& c : cases) {
        SelectionState s;
        s.SelAnchor = c.anchor;
        s.SelCaret = c.caret;
        // No bar within these rows: each is converted as one text.
        EXPECT_EQ(SelectedRowsUtf16(listing, s, 100), c.text) << c.anchor << ".." << c.caret;
    }
}

TEST(SelectedRowsTest, ClipboardTextConvertsTheTextsBesideABarApart) {
    // Bar at column 3; 0x81 is a lead byte, and "|" could be its trail byte.
    ResultListing listing;
    // The left text ends in a lone 0x81 just before the bar. Converted together with the bar, 0x81
    // 0x7C would become one character and the bar would vanish, so the text on each side is
    // converted separately.
    listing.Append("ab\x81|ab\x81 ", RowKind::Changed);
    listing.Append("ab\x81|-", RowKind::Deleted);
    listing.Append("ab\x81|x", RowKind::Same);      // no bar: read as one text
    // Its three bytes fill columns 0 to 2, so nothing stands at column 3 and the final "|" is
    // ordinary text.
    listing.Append("\x8a\xbf|", RowKind::Changed);  // shorter than the column: one text
    SelectionState s;
    // The anchor is still at its initial 0, so this selects all four rows.
    s.SelCaret = 3;
    // U+30FB stands for a byte without a character, U+FF0D is 0x81 0x7C.
    EXPECT_EQ(SelectedRowsUtf16(listing, s, 3),
              u"ab\u30FB|ab\u30FB \nab\u30FB|-\nab\uFF0Dx\n\u6F22|\n");
    s.SelAnchor = -1;
    EXPECT_EQ(SelectedRowsUtf16(listing, s, 3), u"");  // a range starting above row 0
}

}  // namespace
}  // namespace pelmoraw
