// The minimal alignment of a pair (Align = 1): lines whose compared forms
// are equal are aligned by a minimal-difference diff, and inside each
// replaced block the old and new lines that the similarity test finds
// similar are paired in order, near one another, as changed rows; the rest
// are deleted and added rows. Rows, markers and counters are those of the
// greedy walk (line_matcher).
#pragma once

#include <cstdint>

#include "engine/compare_options.h"
#include "engine/line_matcher.h"
#include "engine/progress.h"
#include "engine/result_listing.h"
#include "engine/text_lines.h"

namespace pelmoraw {

// Appends one row per line to listing and returns the number of rows
// appended. Both lists end with their "[EOF]" element, which is aligned
// with the other's and never shown. An abort is seen while the lines are
// aligned and before every row; the rows appended so far remain.
int64_t MatchLinesMinimal(const TextLines& oldLines, const TextLines& newLines,
                          const CompareOptions& options, ResultListing& listing,
                          MatchCounters& counters, CompareProgress& progress);

}  // namespace pelmoraw
