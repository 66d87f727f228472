/*
 * Judges a finished run by its totals and summary rows, and can swap its contents for one
 * information row.
 */
#include "engine/all_same_rule.h"

#include <algorithm>

#include "engine/result_listing.h"
#include "engine/texts.h"

namespace pelmoraw {

bool AllSameRule::Applies(const CompareResults& run) const {
    if (!on_) return false;
    const RunTotals& t = run.Totals;
    const bool problems =
        std::any_of(run.SummaryRows.begin(), run.SummaryRows.end(),
                    [](const SummaryEntry& e) { return e.From == SummaryEntry::Origin::Problem; });
    // A run with 0 lines on either side never counts as all the same.
    return t.TotalOldLines != 0 && t.TotalNewLines != 0 && t.TotalChanged == 0 &&
           t.TotalAdded == 0 && t.TotalDeleted == 0 && !problems;
}

void AllSameRule::Replace(CompareResults& run) {
    run.Listing.Clear();
    run.SummaryRows.clear();
    // Zeroed totals make Applies false afterwards, so ask it first.
    run.Totals = RunTotals{};
    run.Listing.Append(texts::AllSame(), RowKind::Info);
}

}  // namespace pelmoraw
