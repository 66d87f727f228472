// The all-same rule (SameAllSkip): a run in which nothing differs shows one
// row, "全て同じです。", in place of its listing. One decision per run, made
// here: while the run goes, a listing that passes its rows on holds them
// back as long as the rule may still apply; at its end the run applies it
// and says so in its result, which the command line and the desktop read.
#pragma once

#include "engine/compare_options.h"
#include "engine/compare_pair.h"

namespace pelmoraw {

class AllSameRule {
  public:
    // The rule as the options set it (on with SameAllSkip 1).
    explicit AllSameRule(const CompareOptions& options) : on_(options.SameAllSkip == 1) {}

    // The rows made so far may still be replaced by the one row: the rule is
    // on and no changed, added or deleted row has been made.
    [[nodiscard]] bool Pending() const { return on_ && !differs_; }
    // A changed, added or deleted row was made: nothing can replace the run now.
    void SawDifference() { differs_ = true; }

    // At the run's end: both sides had lines, none of them differed, and the
    // run could read every path it was to walk (a walk that could not has
    // not shown all to be the same).
    [[nodiscard]] bool Applies(const CompareResults& run) const;
    // The listing, summary rows and totals give way to the one row.
    static void Replace(CompareResults& run);

  private:
    bool on_;
    bool differs_ = false;
};

}  // namespace pelmoraw
