// The greedy line matcher: walks both line lists in step, pairs similar
// lines and re-synchronises after insertions and deletions.
#pragma once

#include <cstddef>
#include <cstdint>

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

// How the look-ahead shares out a long search between threads. The rows never
// depend on it: a shared search finds what a search on one thread finds.
struct LookAheadPlan {
    // Threads one search may use, the calling thread included; 0 picks one
    // per usable processor (at most kMaxLookAheadThreads). A search shared
    // by its work asks for fewer: one helper per share of it, three at most.
    int threads = 0;
    // Distances searched on the calling thread before a search is shared:
    // most searches end within a few lines.
    size_t inlineDistances = 256;
    // Searches with fewer distances left after those stay on the calling
    // thread; 0 shares those with enough work left to pay, guessed from
    // what the search and those before it looked at per distance.
    size_t sharedFrom = 0;
    // Distances per shared chunk; 0 picks a size from the search's length.
    size_t chunkDistances = 0;
    // Work (about one unit per candidate) between two looks at the progress
    // object during a search; 0 picks a fraction of a millisecond's worth.
    size_t pollWork = 0;
    // Lines the walk passes between two releases of the comparer's keys for
    // the lines behind it (searches never look back); their room serves the
    // keys built next, so few pages are ever touched.
    size_t releaseLines = 1024;
};

// Appends one row per decision to listing and returns the number of rows
// appended. Both lists end with their "[EOF]" element. The progress object
// is used from the calling thread only; an abort is seen within a long
// search too, and the rows appended so far remain.
int64_t MatchLines(const TextLines& oldLines, const TextLines& newLines,
                   const CompareOptions& options, ResultListing& listing, MatchCounters& counters,
                   CompareProgress& progress, const LookAheadPlan& plan = {});

// MatchLines for lists known to be equal line for line (the sides of a file
// pair with equal bytes): the walk's diagonal, without comparing the lines.
int64_t MatchEqualLines(const TextLines& oldLines, const TextLines& newLines,
                        const CompareOptions& options, ResultListing& listing,
                        MatchCounters& counters, CompareProgress& progress);

}  // namespace pelmoraw
