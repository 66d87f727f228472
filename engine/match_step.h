// What every walk that writes a pair's rows shares: the row geometry, the
// room reserved for the rows, and the start of a step (messages, abort,
// percentage).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/compare_options.h"
#include "engine/line_matcher.h"
#include "engine/progress.h"
#include "engine/result_listing.h"
#include "engine/row_layout.h"

namespace pelmoraw {

// The geometry of the rows a matcher writes: its end marker is never handed
// over, so a left text "[EOF]" is a line of the file.
[[nodiscard]] inline RowGeometry MatchGeometry(const CompareOptions& options) {
    return RowGeometry{options.DispWidth(), options.DispLineNo == 1, true};
}

// Every step writes at most one row per element it takes, so the two list
// sizes bound the rows. Reserving that room up front saves the row table
// from copying itself as it grows; the part never written costs address
// space only. A reservation that cannot be had is no error: appending grows
// the table as usual.
void ReserveRows(ResultListing& listing, size_t rows);

// Shows "N%" of the pair done, at old line oldNo of total.
void ShowPercent(CompareProgress& progress, int oldNo, int64_t total);

// What every step of a walk does first: messages, the abort check (a cut
// pair is marked) and, every ten old lines, the percentage of total. False
// when the walk is to stop. Inline: it runs once for every row of a pair.
inline bool BeginStep(CompareProgress& progress, MatchCounters& counters, int oldNo,
                      int64_t total) {
    progress.PumpMessages();
    if (progress.IsAborted()) {
        counters.Cut = true;
        return false;
    }
    if (oldNo % 10 == 0) ShowPercent(progress, oldNo, total);
    return true;
}

}  // namespace pelmoraw
