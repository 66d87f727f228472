// Compares a directory walk's pairs, loading and matching pairs ahead on
// worker threads while the results are taken into the run's results strictly in
// walk order, so the listing, the summary, the totals and the progress
// messages come out exactly as in a run on one thread. The pair being taken
// in shows its progress as it goes; an abort cuts it at the workers' next
// matching step, keeping its rows so far (an abort raised when a pair's
// message is shown cuts it before its first step, as one thread does).
#pragma once

#include <memory>

#include "engine/compare_options.h"
#include "engine/compare_pair.h"
#include "engine/directory_compare.h"
#include "engine/progress.h"

namespace pelmoraw {

// Pairs handed to the worker threads while the walk is still being
// collected, so comparing starts with the first pair found.
class PairsAhead final : public PairFound {
  public:
    // workers: see PairWorkers; the workers copy options now.
    PairsAhead(const CompareOptions& options, int workers);
    ~PairsAhead() override;
    PairsAhead(const PairsAhead&) = delete;
    PairsAhead& operator=(const PairsAhead&) = delete;

    // Every pair of the walk is to be handed over, in walk order.
    void Found(size_t index, const WalkEntry& entry) override;

  private:
    friend void CompareWalkEntries(const CompareOptions& options, const DirectoryWalk& walk,
                                   PairsAhead& ahead, CompareProgress& progress,
                                   CompareResults& into);
    struct Pool;
    std::unique_ptr<Pool> pool_;  // none when pairs run on the caller's thread
};

// The comparing step of a directory walk, in walk order: a directory row
// goes to into.SummaryRows, a pair through ComparePair (or the pair ahead
// handed it); the walk stops with the pair during which an abort was
// requested.
void CompareWalkEntries(const CompareOptions& options, const DirectoryWalk& walk, PairsAhead& ahead,
                        CompareProgress& progress, CompareResults& into);

// Workers when the count is left to the machine: one more than the usable
// processors up to this many; beyond it the caller's thread, which takes
// every result in order, is the bound.
inline constexpr int kMaxAutoPairWorkers = 8;

// The worker threads for wanted: 0 picks them by the usable processors
// (none beyond the caller's thread on one, else one more than there are, at
// most kMaxAutoPairWorkers); 1 compares every pair on the calling thread.
[[nodiscard]] int PairWorkers(int wanted);

}  // namespace pelmoraw
