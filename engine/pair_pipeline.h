// Compares a directory walk's pairs, loading and matching pairs ahead on
// worker threads while the results are taken into the document strictly in
// walk order, so the listing, the summary, the totals, the progress messages
// and an abort come out exactly as in a run on one thread.
#pragma once

#include "engine/document.h"

namespace pelmoraw {

// Runs the top-level step of a directory walk over doc's walk lists: a
// directory row goes to SummaryRows, a pair through ComparePair; the walk
// stops after the pair during which an abort was requested.
void CompareWalkEntries(CPelmorawDoc& doc);

// Worker threads for CompareWalkEntries: 0 picks one per processor (at most
// 4), 1 compares every pair on the calling thread.
void SetPairWorkerThreads(int threads);

}  // namespace pelmoraw
