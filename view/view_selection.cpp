/*
 * Keeps a row selection as an anchor and a caret, and derives from them the band to draw and the
 * text to copy. MoveSelection changes the two rows, limits them to the row count and then
 * recomputes the stored band from the frame passed in, so after a scroll the band is stale until a
 * Refresh. Copying works from the rows alone and ignores the band.
 */
#include "view/view_selection.h"

#include <algorithm>

#include "view/row_text.h"

namespace pelmoraw {

int64_t RowToLine(int64_t row, int64_t topRow) {
    const auto d = static_cast<int32_t>(static_cast<uint32_t>(row) - static_cast<uint32_t>(topRow));
    return d >= 0 ? int64_t{d} + 1 : int64_t{d};
}

namespace {

void ApplyOp(SelectionState& s, SelectOp op, int64_t row, const SelectionFrame& frame) {
    switch (op) {
        case SelectOp::SetAnchor: s.SelAnchor = row; break;
        case SelectOp::SetCaret: s.SelCaret = row; break;
        case SelectOp::CaretUp:
        case SelectOp::ExtendUp: s.SelCaret = s.SelCaret >= 1 ? s.SelCaret - 1 : 0; break;
        case SelectOp::CaretDown:
        case SelectOp::ExtendDown: ++s.SelCaret; break;
        case SelectOp::CaretToTop: s.SelCaret = 0; break;
        case SelectOp::CaretToEnd: s.SelCaret = frame.RowCount; break;
        case SelectOp::Refresh: break;
        case SelectOp::AnchorUp:
            // An anchor of 0 counts as no row chosen yet.
            if (s.SelAnchor == 0)
                s.SelAnchor = frame.TopRow + 1;
            else
                s.SelAnchor = s.SelAnchor >= 1 ? s.SelAnchor - 1 : 0;
            s.SelCaret = s.SelAnchor;
            break;
        case SelectOp::AnchorDown:
            s.SelAnchor = s.SelAnchor == 0 ? frame.TopRow + 1 : s.SelAnchor + 1;
            s.SelCaret = s.SelAnchor;
            break;
    }
}

}  // namespace

bool MoveSelection(SelectionState& s, SelectOp op, int64_t row, const SelectionFrame& frame) {
    ApplyOp(s, op, row, frame);
    // One past the last row is allowed; there is no lower clamp.
    s.SelCaret = std::min(s.SelCaret, frame.RowCount);
    s.SelAnchor = std::min(s.SelAnchor, frame.RowCount);

    const auto [first, last] = SelectedRange(s);
    CellRect band{0, RowToLine(first, frame.TopRow), 2 * int64_t{frame.Split},
                  RowToLine(last, frame.TopRow)};
    // With 20 page rows and top row 10, rows 5 to 12 give lines -5 to 3. Part of that is visible,
    // so the top is cut to 1 and the result is true.
    if (band.Bottom < 1 || band.Top > frame.PageRows) {
        s.SelBand = kNoBand;
        return false;
    }
    bool atEdge = false;
    if (band.Top <= 1) {
        band.Top = 1;
        atEdge = true;
    }
    if (band.Bottom >= frame.PageRows) {
        band.Bottom = frame.PageRows;
        atEdge = true;
    }
    s.SelBand = band;
    return atEdge;
}

std::pair<int64_t, int64_t> SelectedRange(const SelectionState& s) {
    if (s.SelAnchor < s.SelCaret) return {s.SelAnchor, s.SelCaret};
    return {s.SelCaret, s.SelAnchor};
}

// Left and Top of the area are not read; zero is the lower bound. An area whose Right or Bottom is
// still 0 contains nothing.
bool InMouseArea(const CellRect& area, int64_t column, int64_t line) {
    return column >= 0 && column < area.Right && line >= 0 && line < area.Bottom;
}

namespace {

// The selected rows that exist and can still be read, as [first, end).
std::pair<int64_t, int64_t> CopiedRows(const ResultListing& listing, const SelectionState& s) {
    const auto [first, last] = SelectedRange(s);
    // The first row is looked up by its low 32 bits.
    const auto start = static_cast<int32_t>(static_cast<uint32_t>(first));
    // Rows a streaming listing has already passed on cannot be read.
    if (first > last || start < 0 || start < listing.FirstHeldRow()) return {0, 0};
    // Turns the inclusive last row into an exclusive end. With 5 rows and a selection of 3 to 5
    // the end is min(6, 5), so rows 3 and 4 are copied; a selection of 5 to 5 gives an empty
    // range.
    return {start, std::max<int64_t>(start, std::min(last + 1, listing.RowCount()))};
}

}  // namespace

std::u16string SelectedRowsUtf16(const ResultListing& listing, const SelectionState& s, int split) {
    const auto [first, end] = CopiedRows(listing, s);
    std::u16string text;
    std::string scratch;
    for (int64_t k = first; k < end; ++k) {
        AppendRowUtf16(listing.Row(k, scratch), listing.Kind(k), split, text);
        text.push_back(u'\n');
    }
    return text;
}

}  // namespace pelmoraw
