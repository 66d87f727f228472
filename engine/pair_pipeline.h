// Compares a directory walk's pairs as the walk finds them, loading and
// matching pairs ahead on worker threads while the results are taken into
// the run's results strictly in walk order, so the listing, the summary, the
// totals and the progress messages come out exactly as in a run on one
// thread. The pair being taken in shows its progress as it goes; an abort
// cuts it at the workers' next matching step, keeping its rows so far (an
// abort raised when a pair's message is shown cuts it before its first step,
// as one thread does).
#pragma once

#include <memory>

#include "engine/compare_options.h"
#include "engine/compare_pair.h"
#include "engine/directory_compare.h"
#include "engine/progress.h"

namespace pelmoraw {

// The worker threads of one run, started as its first pairs are found.
class PairsAhead final {
  public:
    // workers: see PairWorkers; the workers copy options now.
    PairsAhead(const CompareOptions& options, int workers);
    ~PairsAhead();
    PairsAhead(const PairsAhead&) = delete;
    PairsAhead& operator=(const PairsAhead&) = delete;

  private:
    friend class WalkComparer;
    struct Pool;
    std::unique_ptr<Pool> pool_;  // none when pairs run on the caller's thread
};

// The comparing step of a directory walk, in walk order: a directory row
// goes to into.SummaryRows, a pair through ComparePair (or the worker that
// compared it ahead); the comparing stops with the pair during which an
// abort was requested. With walker, the walk is walked on as its pairs are
// compared, to its end: the first rows go out while later folders are still
// to be listed, and the walk's entries are those a walk collected before
// any comparing would have.
void CompareWalk(const CompareOptions& options, const DirectoryWalk& walk, DirectoryWalker* walker,
                 PairsAhead& ahead, CompareProgress& progress, CompareResults& into);

// The same for a walk already collected.
inline void CompareWalkEntries(const CompareOptions& options, const DirectoryWalk& walk,
                               PairsAhead& ahead, CompareProgress& progress, CompareResults& into) {
    CompareWalk(options, walk, nullptr, ahead, progress, into);
}

// Workers when the count is left to the machine: one per usable processor
// up to this many; beyond it the caller's thread, which takes every result in
// order, and the system's own locks are the bound.
inline constexpr int kMaxAutoPairWorkers = 8;

// The worker threads for wanted: 0 picks them by the usable processors
// (none beyond the caller's thread on one, else one per processor, at most
// kMaxAutoPairWorkers); 1 compares every pair on the calling thread.
[[nodiscard]] int PairWorkers(int wanted);

}  // namespace pelmoraw
