// The longest common subsequence of one fixed form with candidate lines, an
// upper bound of the greedy walk's count: the walk's matched bytes are equal
// bytes taken in order on both sides, so they are a common subsequence.
// Computed a machine word of the fixed form at a time (bit-parallel), four
// candidates at once where the processor has AVX2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/text_scan.h"

namespace pelmoraw::similarity {

class SubsequenceBound {
  public:
    // Fixed forms up to this many bytes; a longer one gives no bound.
    static constexpr size_t kWords = 4;
    static constexpr size_t kMaxBytes = 64 * kWords;

    // Provided, so that making one does not clear the masks: the first
    // Prepare does, and each later one clears only what the last one set.
    SubsequenceBound() {}

    // form: the fixed line's compared form. Both forms are read with every
    // capital as its small letter, trail bytes included (foldAll): mapping
    // equal bytes to equal bytes never shortens a common subsequence, so the
    // bound stays an upper bound of the true forms' one. False (and no
    // bound) for an empty or too long form.
    bool Prepare(std::string_view form, bool foldAll);
    [[nodiscard]] bool Usable() const { return words_ > 0; }

    // A candidate's compared form, read straight from its raw line: trimmed
    // (skipSpace) and, when it has runs of spaces, collapsed on the way.
    // (Filled by Read: left unset when made, as a scan makes a few per search.)
    struct Candidate {
        const unsigned char* bytes;
        size_t size;
        size_t need;
        bool collapse;
    };
    [[nodiscard]] static Candidate Read(std::string_view raw, bool skipSpace, bool collapses,
                                        size_t need) {
        size_t first = 0, last = raw.size();
        if (skipSpace) {
            while (first < last && IsBlank(raw[first])) ++first;
            while (last > first && IsBlank(raw[last - 1])) --last;
        }
        return {reinterpret_cast<const unsigned char*>(raw.data()) + first, last - first, need,
                skipSpace && collapses};
    }

    // Bit k set when the bound against candidates[k] reaches its need
    // (count at most 4).
    [[nodiscard]] unsigned Reach(const Candidate* candidates, size_t count) const;
    static constexpr size_t kBatch = 4;

  private:
    template <size_t W, bool Collapse>
    bool Run(const Candidate& c) const;
    [[nodiscard]] bool ReachesOne(const Candidate& c) const;
    [[nodiscard]] unsigned ReachFourWide(const Candidate* c) const;
    [[nodiscard]] unsigned ReachFourWideTwoWords(const Candidate* c) const;

    size_t words_ = 0;
    size_t length_ = 0;
    bool cleared_ = false;  // the masks are clear but for the bytes in used_
    size_t usedCount_ = 0;
    uint8_t used_[256];
    // masks_[w][b]: the positions 64w to 64w + 63 of the fixed form that
    // hold byte b. Entry 256 is empty: a candidate that has ended reads it.
    uint64_t masks_[kWords][257];
};

}  // namespace pelmoraw::similarity
