#include "view/file_list_jump.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/compare_options.h"
#include "engine/compare_run.h"
#include "engine/document.h"
#include "engine/result_listing.h"
#include "platform/file_system.h"
#include "view/view_scroll.h"

namespace pelmoraw {

namespace {

// The path a header row shows: the pair's file by its own name where the
// pair's name row shows that name whole, else the shown text's file system
// form (folder rows, a name cut by the width).
platform::FilePath NamedFile(const RunResult& run, int64_t headerRow, bool newSide,
                             std::string shown) {
    const std::vector<int32_t>& starts = run.Listing.FileStartRows;
    // A pair's name row follows its first rule.
    const auto it = std::lower_bound(starts.begin(), starts.end(), headerRow - 1);
    if (it != starts.end() && *it == headerRow - 1 &&
        run.Listing.Kind(headerRow) == RowKind::FileName) {
        platform::FilePath named = platform::FilePath::FromNative(
            run.PairFile(static_cast<size_t>(it - starts.begin()), newSide));
        if (named.shown == shown) return named;
    }
    return platform::FilePath(std::move(shown));
}

}  // namespace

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
    const int split = doc.Options.SplitColumn();
    std::string path = HeaderText(listing, split, topRow + line, column);
    if (!path.empty()) {
        action.What = PointAction::Kind::Open;
        action.Path = NamedFile(doc.Result, HeaderRow(listing, topRow + line), column >= split,
                                std::move(path));
    }
    return action;
}

}  // namespace pelmoraw
