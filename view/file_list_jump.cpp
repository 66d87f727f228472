#include "view/file_list_jump.h"

#include <utility>
#include <vector>

#include "engine/compare_options.h"
#include "engine/document.h"
#include "engine/result_listing.h"
#include "view/view_scroll.h"

namespace pelmoraw {

PointAction ActionAtPoint(const CPelmorawDoc& doc, int64_t topRow, int64_t line, int64_t column) {
    PointAction action;
    const ResultListing& listing = doc.Result.Listing;
    // The row under the pointer, in the view's 32-bit row arithmetic.
    const auto r = static_cast<int32_t>(static_cast<uint32_t>(topRow + line - 1));
    if (r < listing.FirstHeldRow() || r < 0 || r >= listing.RowCount()) return action;

    std::string scratch;
    const int k = doc.FindSummaryIndex(listing.Row(r, scratch));
    const auto& starts = listing.FileStartRows;
    if (k >= 0 && static_cast<size_t>(k) < starts.size()) {
        action.What = PointAction::Kind::Jump;
        action.SummaryStartRow = static_cast<int32_t>(static_cast<uint32_t>(topRow));
        // The pair's second rule on line 1, its name row just above the window.
        action.JumpTo = int64_t{starts[static_cast<size_t>(k)]} + 2;
        return action;
    }
    std::string path = HeaderText(listing, doc.Options.SplitColumn(), topRow + line, column);
    if (!path.empty()) {
        action.What = PointAction::Kind::Open;
        action.Path = std::move(path);
    }
    return action;
}

}  // namespace pelmoraw
