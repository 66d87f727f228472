// Row selection of the result view as plain arithmetic: the anchor and caret
// rows, the visible band in cell units, the mouse area, and the text a copy
// puts on the clipboard. The widget turns bands into pixels and draws them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/result_listing.h"

namespace pelmoraw {

// A rectangle of cells: columns and lines, both bounds included. Line 1 is
// the first listing line below the title line.
struct CellRect {
    int64_t Left = -1;
    int64_t Top = -1;
    int64_t Right = -1;
    int64_t Bottom = -1;
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

// All -1: no part of the selection is on screen.
inline constexpr CellRect kNoBand{};

// The operations of MoveSelection, by their numbers.
enum class SelectOp : int {
    SetAnchor = 0,
    SetCaret = 1,
    CaretUp = 2,     // Shift+Left
    CaretDown = 3,   // Shift+Right
    ExtendUp = 4,    // Shift+Up
    ExtendDown = 5,  // Shift+Down
    CaretToTop = 6,
    CaretToEnd = 7,
    Refresh = 8,      // the top row moved: only the band is recomputed
    AnchorUp = 9,     // Left: a one-row selection one row higher
    AnchorDown = 10,  // Right: a one-row selection one row lower
};

struct SelectionState {
    int64_t SelAnchor = 0;  // where a mouse selection started
    int64_t SelCaret = 0;   // the end that moves
    CellRect SelBand = kNoBand;
    // Left 0, top 0, right 2 x split (set at every press), bottom the last
    // whole line (set at every resize). Starts all 0.
    CellRect MouseArea{0, 0, 0, 0};
};

// What the selection needs to know of the view at the moment.
struct SelectionFrame {
    int64_t RowCount = 0;
    int64_t TopRow = 0;
    int PageRows = 100;
    int Split = 0;  // the bar column W'
};

// The window line of a row: rows from the top row on get lines 1, 2, ...;
// a row above the window gets a negative line, never 0. The difference is
// taken of the low 32 bits, as the view's row arithmetic is 32-bit.
[[nodiscard]] int64_t RowToLine(int64_t row, int64_t topRow);

// Applies op (row is used by SetAnchor and SetCaret), clamps anchor and
// caret to at most RowCount, and recomputes SelBand. True when the band
// touches the first listing line or reaches the last whole line or beyond:
// the caller then scrolls one row.
bool MoveSelection(SelectionState& s, SelectOp op, int64_t row, const SelectionFrame& frame);

// (first, last) in ascending order.
[[nodiscard]] std::pair<int64_t, int64_t> SelectedRange(const SelectionState& s);

// Inside when 0 <= column < Right and 0 <= line < Bottom: the title line
// is inside, the last whole line is not.
[[nodiscard]] bool InMouseArea(const CellRect& area, int64_t column, int64_t line);

// The selected rows in UTF-16 for the clipboard, each followed by "\n", the
// texts on either side of a row's bar (split is its column) each converted on
// its own. Rows that do not exist are left out; a range starting above row 0
// gives nothing.
[[nodiscard]] std::u16string SelectedRowsUtf16(const ResultListing& listing,
                                               const SelectionState& s, int split);

}  // namespace pelmoraw
