// The forms of long windows without building them: every line of a side,
// folded, laid end to end once, and the same text with its runs of spaces
// collapsed. A window of lines is then a slice of each, found from a few
// numbers kept per line boundary, so a search with a window of many lines
// costs no copy per probe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/similarity_measure.h"
#include "engine/similarity_rules.h"
#include "engine/text_lines.h"

namespace pelmoraw::similarity {

class WindowStore {
  public:
    WindowStore(const TextLines& lines, const SimilarityRules& rules);

    // The forms of the window of lines [first, end), end <= the list's size,
    // first < end. False when the store cannot give them (see badJoins_);
    // the caller then builds the window itself.
    bool Forms(size_t first, size_t end, MeasureForms& out) const;

  private:
    // All lines folded, in order, with no separator.
    std::string folded_;
    // folded_ with every run of spaces collapsed to one space.
    std::string compact_;
    // Per line boundary b (0 to the line count): offset of line b in folded_
    // (the total at the end).
    std::vector<size_t> lineStart_;
    // Per boundary b: offset in folded_ of the first non-white byte at or
    // after lineStart_[b] (the total when there is none), and its offset in
    // compact_ (a non-white byte is always kept).
    std::vector<size_t> firstSolid_, firstSolidCompact_;
    // Per boundary b: one past the last non-white byte before lineStart_[b]
    // (0 when there is none), in folded_ and in compact_.
    std::vector<size_t> solidEnd_, solidEndCompact_;
    // Per boundary b: how many of the lines before b end in a lead byte with
    // no trail while the next line begins with a trail byte. Folding such a
    // pair of lines joined differs from folding them one by one.
    std::vector<uint32_t> badJoins_;
};

}  // namespace pelmoraw::similarity
