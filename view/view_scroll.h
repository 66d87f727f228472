// Scrolling and difference navigation of the result view as plain
// arithmetic over the listing, so it is tested without a window.
#pragma once

#include <cstdint>
#include <string>

#include "engine/result_listing.h"

namespace pelmoraw {

struct ScrollState {
    int64_t TopRow = 0;  // listing row on the first line below the title
    int PageRows = 100;  // whole lines in the window, title line included
    int HScrollPos = 0;  // columns
    int HScrollPage = 1;
};

// Largest top row: the last row can reach the last whole line, no further.
[[nodiscard]] int64_t MaxTopRow(int64_t rowCount, int pageRows);
// Clamps n into 0..MaxTopRow (a short listing always gets 0).
[[nodiscard]] int64_t ClampTopRow(int64_t n, int64_t rowCount, int pageRows);
// Clamps n into 0..displayWidth - page (0 when the width is 0).
[[nodiscard]] int ClampHScroll(int64_t n, int displayWidth, int hScrollPage);

// Top row that puts the first row of the next run of difference rows on line
// 1; the current top row when no later run exists. Not clamped.
[[nodiscard]] int64_t NextDifferenceRow(const ResultListing& listing, int64_t topRow);
// First row of the run before the one at (or above) the top row; the top row
// when none exists. Not clamped.
[[nodiscard]] int64_t PreviousDifferenceRow(const ResultListing& listing, int64_t topRow);

// Rows a wheel delta (120 per notch) scrolls when it does not jump: three per
// notch, truncated towards zero, positive upwards.
[[nodiscard]] int WheelLines(int delta);

// The "F" or "=" row that names the pair or folder of the title line whose
// first listing row is `firstRow`: the nearest one above it; -1 for none.
[[nodiscard]] int64_t HeaderRow(const ResultListing& listing, int64_t firstRow);

// The pair (or folder) name shown at cell column `column` of the title line
// whose first listing row is `firstRow`: the nearest "F" or "=" row at or
// above it, its left part before `split` (cut as a row's text is cut, so
// never on a lead byte), its right part from `split` on, trailing blanks
// removed, the path separator appended for "=" rows. Code page 932 bytes.
[[nodiscard]] std::string HeaderText(const ResultListing& listing, int split, int64_t firstRow,
                                     int64_t column);

}  // namespace pelmoraw
