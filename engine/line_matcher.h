// The greedy line matcher: walks both line lists in step, pairs similar
// lines and re-synchronises after insertions and deletions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/compare_options.h"
#include "engine/progress.h"
#include "engine/result_listing.h"
#include "engine/text_lines.h"

namespace pelmoraw {

struct MatchCounters {
    int32_t ChangedLines = 0;
    int32_t AddedLines = 0;
    int32_t DeletedLines = 0;
    // An abort stopped the walk before both lists were used up.
    bool Cut = false;
};

// Appends one row per decision to listing and returns the number of rows
// appended. Both lists end with their "[EOF]" element.
int64_t MatchLines(const TextLines& oldLines, const TextLines& newLines,
                   const CompareOptions& options, ResultListing& listing, MatchCounters& counters,
                   CompareProgress& progress);

}  // namespace pelmoraw
