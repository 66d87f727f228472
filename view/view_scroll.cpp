#include "view/view_scroll.h"

#include <algorithm>
#include <string_view>

#include "engine/row_layout.h"
#include "platform/file_system.h"

namespace pelmoraw {

int64_t MaxTopRow(int64_t rowCount, int pageRows) { return rowCount - pageRows + 1; }

int64_t ClampTopRow(int64_t n, int64_t rowCount, int pageRows) {
    n = std::min(n, MaxTopRow(rowCount, pageRows));
    return std::max<int64_t>(n, 0);
}

int ClampHScroll(int64_t n, int displayWidth, int hScrollPage) {
    n = std::min<int64_t>(n, static_cast<int64_t>(displayWidth) - hScrollPage);
    if (displayWidth == 0 || n < 0) return 0;
    return static_cast<int>(n);
}

namespace {
bool IsDiff(const ResultListing& listing, int64_t row) { return IsDifference(listing.Kind(row)); }
}  // namespace

int64_t NextDifferenceRow(const ResultListing& listing, int64_t topRow) {
    const int64_t rows = listing.RowCount();
    int64_t k = std::max<int64_t>(topRow, 0);
    // Skip the run that starts on line 1, so repeated presses step run by run.
    while (k < rows && IsDiff(listing, k)) ++k;
    if (k >= rows) return topRow;
    ++k;
    for (; k < rows; ++k) {
        if (IsDiff(listing, k)) return k;
    }
    return topRow;
}

int64_t PreviousDifferenceRow(const ResultListing& listing, int64_t topRow) {
    int64_t k = std::min(topRow, listing.RowCount() - 1);
    while (k >= 0 && IsDiff(listing, k)) --k;
    if (k < 0) return topRow;
    --k;
    while (k >= 0 && !IsDiff(listing, k)) --k;
    if (k < 0) return topRow;
    // k is the last row of the previous run; walk to its first row. A run
    // that begins at row 0 is a stop like any other.
    while (k > 0 && IsDiff(listing, k - 1)) --k;
    return k;
}

int WheelLines(int delta) { return static_cast<int>(static_cast<int64_t>(delta) * 3 / 120); }

int64_t HeaderRow(const ResultListing& listing, int64_t firstRow) {
    if (firstRow < 0 || firstRow >= listing.RowCount()) return -1;
    int64_t f = firstRow;
    for (; f >= 0; --f) {
        const RowKind kind = listing.Kind(f);
        if (kind == RowKind::FileName || kind == RowKind::Separator) break;
    }
    return f == firstRow ? -1 : f;
}

std::string HeaderText(const ResultListing& listing, int split, int64_t firstRow, int64_t column) {
    const int64_t f = HeaderRow(listing, firstRow);
    if (f < 0) return {};
    std::string scratch;
    const std::string_view t = listing.Row(f, scratch);
    if (t.empty()) return {};
    // The old path is cut where the row's layout would cut it, so a
    // character the new path overwrote does not leave its lead byte behind.
    const size_t w = static_cast<size_t>(std::max(split, 0));
    std::string_view part =
        column < split ? FitText(t, split) : (w < t.size() ? t.substr(w) : std::string_view());
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    std::string text(part);
    // A folder row names folders: the path gets this platform's separator.
    if (listing.Kind(f) == RowKind::Separator) text += platform::kPathSeparator;
    return text;
}

}  // namespace pelmoraw
