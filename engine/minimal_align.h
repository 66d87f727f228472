// A minimal-difference alignment of two sequences of integer classes (the
// lines of a pair, classed by line_classes): histogram diff, which anchors
// each region on its longest run through the rarest common classes, with
// Myers' O(ND) diff for a region whose common classes are all too frequent
// to anchor on. Equal classes only are paired; the rest is left over as
// replaced blocks between the pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace pelmoraw {

inline constexpr uint32_t kUnpaired = UINT32_MAX;

struct Alignment {
    // For each element of the first sequence, the index of its partner in
    // the second or kUnpaired. Partners rise strictly and have equal classes.
    std::vector<uint32_t> partner;
    // The poll asked to stop: partner is incomplete.
    bool stopped = false;
};

struct AlignLimits {
    // A class that occurs more often than this in the first sequence's part
    // of a region anchors nothing there: each occurrence is a run to try for
    // every occurrence in the second. A region whose common classes are all
    // this frequent is aligned by Myers' diff instead (git's histogram
    // diff draws the line at the same count).
    uint32_t maxAnchorOccurrences = 64;
    // Edits Myers' diff follows from both corners of a region before it
    // settles for the point the searches have taken furthest and splits
    // there; the square root of the sizes when that is more. Regions that
    // differ by fewer edits are aligned minimally.
    ptrdiff_t minSplitCost = 256;
    // Units of work (an element looked at, a diagonal stepped) allowed per
    // element and per doubling of the sizes: the whole alignment stays
    // within O((N + M) log(N + M)). A region reached once the work is spent
    // keeps only its common ends; inputs that are not made to defeat the
    // histogram use a small part of it.
    uint64_t workPerElementLevel = 16;
    // Work that every alignment may use, however short: small inputs are
    // always aligned in full.
    uint64_t workFloor = uint64_t{1} << 20;
};

// Called after every 65,536 units of work or so; false stops the alignment.
using AlignPoll = std::function<bool()>;

// Sequences of at most UINT32_MAX - 1 elements, classes below classCount.
[[nodiscard]] Alignment AlignClasses(std::span<const uint32_t> a, std::span<const uint32_t> b,
                                     uint32_t classCount, const AlignPoll& poll = {},
                                     const AlignLimits& limits = {});

}  // namespace pelmoraw
