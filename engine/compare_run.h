// A compare run: a function from a request to a result. The caller builds
// one request (options and the operands as the file system names them), the
// run hands back one result (listing, summary rows, totals, the walk, the
// problems); nothing it finds is written anywhere else on the way.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/compare_pair.h"
#include "engine/compare_request.h"
#include "engine/directory_compare.h"
#include "engine/progress.h"
#include "engine/result_listing.h"

namespace pelmoraw {

// How a run goes about its work, which never changes what it finds.
struct RunPlan {
    // Threads that compare a walk's pairs ahead (see PairWorkers): 0 leaves
    // the count to the machine, 1 compares every pair on the caller's thread.
    int PairWorkers = 0;
    // Where the rows go as the run makes them (the listing then keeps none
    // of them, see ResultListing::StreamTo); nullptr keeps them all.
    RowSink* Stream = nullptr;
};

// The files of a run's pairs as file system names, old then new of each,
// in pair order (of a folder compare, every pair its walk found): outputs of
// the run must never replace them. A folder compare's are read from its
// walk, which holds them already.
class RunInputs {
  public:
    RunInputs() = default;
    RunInputs(std::initializer_list<std::string> names) : names_(names) {}
    explicit RunInputs(WalkEntries walk) : walk_(std::move(walk)) {}

    [[nodiscard]] size_t size() const { return names_.size() + 2 * walk_.PairCount(); }
    [[nodiscard]] std::string operator[](size_t i) const;
    // Every name at once, for a save that must replace none of them.
    operator std::vector<std::string>() const;

  private:
    std::vector<std::string> names_;
    WalkEntries walk_;
};

// What a run found. Its Problems name each path once.
struct RunResult : CompareResults {
    // A folder compare's walk (empty for a file pair).
    DirectoryWalk Walk;
    RunInputs Inputs;

    // The file system's name of pair's old (or new) file: pair indexes
    // FileStartRows. Empty for a pair the run has none of.
    [[nodiscard]] std::string PairFile(size_t pair, bool newSide) const {
        const size_t at = 2 * pair + (newSide ? 1 : 0);
        return at < Inputs.size() ? Inputs[at] : std::string();
    }
    // The all-same rule replaced the listing by its one row.
    bool AllSame = false;
};

// Compares the request's operands: two folders (when the old operand is a
// folder; nothing is compared unless the new one is a folder too), or one
// pair, text or binary by the new operand's extension (a stream, standard
// input among them, takes the other operand's). The summary block closes the listing, or the
// all-same rule replaces it. progress is told the run's progress; an abort
// ends the run with what it has. A run that cannot finish (memory ran out)
// throws, leaving no result.
[[nodiscard]] RunResult RunComparison(const CompareRequest& request, CompareProgress& progress,
                                      const RunPlan& plan = {});

}  // namespace pelmoraw
