// Compares a directory walk's pairs, loading and matching pairs ahead on
// worker threads while the results are taken into the document strictly in
// walk order, so the listing, the summary, the totals and the progress
// messages come out exactly as in a run on one thread. The pair being taken
// in shows its progress as it goes; an abort cuts it at the workers' next
// matching step, keeping its rows so far (an abort raised when a pair's
// message is shown cuts it before its first step, as one thread does).
#pragma once

#include <memory>

#include "engine/directory_compare.h"
#include "engine/document.h"

namespace pelmoraw {

// Pairs handed to the worker threads while the walk is still being
// collected, so comparing starts with the first pair found.
class PairsAhead {
  public:
    // Made before the walk is collected; workers copy doc's options now.
    explicit PairsAhead(CPelmorawDoc& doc);
    ~PairsAhead();
    PairsAhead(const PairsAhead&) = delete;
    PairsAhead& operator=(const PairsAhead&) = delete;

    // The walk gained a pair at index; every pair is to be handed over, in
    // walk order.
    void Collected(size_t index, const WalkEntry& entry);

  private:
    friend void CompareWalkEntries(CPelmorawDoc& doc, PairsAhead& ahead);
    struct Pool;
    std::unique_ptr<Pool> pool_;  // none when pairs run on the caller's thread
};

// Runs the top-level step of a directory walk over doc's walk entries: a
// directory row goes to SummaryRows, a pair through ComparePair; the walk
// stops with the pair during which an abort was requested.
void CompareWalkEntries(CPelmorawDoc& doc, PairsAhead& ahead);

// Workers when the count is left to the machine: one more than the usable
// processors up to this many; beyond it the caller's thread, which takes
// every result in order, is the bound.
inline constexpr int kMaxAutoPairWorkers = 8;

// Worker threads for CompareWalkEntries: 0 picks them by the usable
// processors (none beyond the caller's thread on one, else one more than
// there are, at most kMaxAutoPairWorkers); 1 compares every pair on the
// calling thread.
void SetPairWorkerThreads(int threads);

}  // namespace pelmoraw
