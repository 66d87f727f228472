// The look-ahead's rejection: of the candidates of one side, which ones the
// strict probe against a fixed line of the other side might match. Tests
// run cheapest first (flags and sizes, then the byte buckets, then the common
// subsequence), and each only ever rules out pairs the literal rules cannot
// match; the candidates left are measured in full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/build_once.h"
#include "engine/similarity_keys.h"
#include "engine/similarity_subsequence.h"

namespace pelmoraw::similarity {

struct CandidateFilter {
    LineKey fixed;
    ByteBuckets fixedBuckets;
    // The strict rule turns every unequal pair of this search into none: the
    // fixed line is short, or it is the new side and a closing line.
    bool onlyEqual = false;
    // The strict rule's closing test falls on the candidates (new side).
    bool candidatesAreNew = false;
    // Report closing candidates, where the search may stop.
    bool stopAtClosing = false;
    // Only a threshold of 1 or more (or not a number): no count is enough.
    bool outrightOnly = false;

    // The common subsequence against form (the fixed line's compared form,
    // which must outlive the search) is wanted; it is prepared when a
    // candidate first needs it, as most searches end before. Not while a
    // search reads the filter.
    void WantSubsequence(std::string_view form, bool foldAll);
    void NoSubsequence();
    // The prepared bound (not Usable() when none is wanted); from any thread.
    [[nodiscard]] const SubsequenceBound& Subsequence() const {
        prepared_.Ensure([&] { subsequence_.Prepare(form_, foldAll_); });
        return subsequence_;
    }

  private:
    BuildOnce prepared_;
    mutable SubsequenceBound subsequence_;
    std::string_view form_;
    bool foldAll_ = false;
};

// What a scan cost: the lines it looked at one by one, and one for each
// block it passed by whole.
struct ScanWork {
    size_t lines = 0;
};

// The first index in [from, to) whose strict probe against the fixed line
// might match, or that is a closing line when filter.stopAtClosing; to when
// there is none. Builds the keys of the blocks it reaches; adds its cost to
// work.
[[nodiscard]] size_t NextCandidate(const LineKeys& keys, const CandidateFilter& filter, size_t from,
                                   size_t to, ScanWork& work);

}  // namespace pelmoraw::similarity
