#include "engine/minimal_align.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>

namespace pelmoraw {

namespace {

// The poll is asked after about this much work.
constexpr uint64_t kPollWork = uint64_t{1} << 16;

constexpr uint32_t kNone = kUnpaired;

// [a0, a1) of the first sequence against [b0, b1) of the second.
struct Region {
    uint32_t a0, a1, b0, b1;
    bool myers;  // aligned by Myers' diff rather than the histogram
};

// A run of equal classes: a[a + k] == b[b + k] for k below length.
struct Stretch {
    uint32_t a = 0, b = 0, length = 0;
};

class Aligner {
  public:
    Aligner(std::span<const uint32_t> a, std::span<const uint32_t> b, uint32_t classCount,
            const AlignPoll& poll, const AlignLimits& limits)
        : a_(a),
          b_(b),
          poll_(poll),
          budget_(Budget(a.size() + b.size(), limits)),
          maxOccurrences_(limits.maxAnchorOccurrences),
          maxCost_(MaxCost(a.size() + b.size(), limits)) {
        out_.partner.assign(a.size(), kNone);
        head_.assign(classCount, kNone);
        count_.assign(classCount, 0);
        next_.assign(a.size(), kNone);
    }

    Alignment Align();

  private:
    static uint64_t Budget(size_t elements, const AlignLimits& limits) {
        const uint64_t n = static_cast<uint64_t>(elements) + 1;
        return std::max(limits.workFloor, limits.workPerElementLevel * n * std::bit_width(n));
    }

    static ptrdiff_t MaxCost(size_t elements, const AlignLimits& limits) {
        const auto root = static_cast<ptrdiff_t>(std::sqrt(static_cast<double>(elements)));
        return std::max<ptrdiff_t>(limits.minSplitCost, root);
    }

    // Counts work; false once the budget is spent or the poll said stop.
    bool Charge(uint64_t work) {
        spent_ += work;
        if (spent_ >= nextPoll_) {
            nextPoll_ = spent_ + kPollWork;
            if (poll_ && !poll_()) out_.stopped = true;
        }
        return !out_.stopped && spent_ <= budget_;
    }
    [[nodiscard]] bool WorkLeft() const { return !out_.stopped && spent_ <= budget_; }

    void Pair(uint32_t a, uint32_t b, uint32_t length) {
        for (uint32_t k = 0; k < length; ++k) out_.partner[a + k] = b + k;
    }
    // Pairs the equal ends of r and takes them off it. Each element is
    // paired once, so ends cost O(N + M) over the whole run.
    void PairEnds(Region& r);

    enum class Anchor { Found, NoCommon, TooFrequent, OutOfWork };
    Anchor FindAnchor(const Region& r, Stretch& best);
    // A point on a shortest edit path through r (both sides non-empty, ends
    // unequal), or past maxCost_ edits the furthest point reached; false
    // once the work is spent.
    bool MiddlePoint(const Region& r, uint32_t& x, uint32_t& y);

    std::span<const uint32_t> a_, b_;
    const AlignPoll& poll_;
    const uint64_t budget_;
    const uint32_t maxOccurrences_;
    const ptrdiff_t maxCost_;
    uint64_t spent_ = 0, nextPoll_ = kPollWork;
    Alignment out_;
    std::vector<Region> todo_;
    // The histogram of the region being anchored, by class: its first
    // occurrence in the first sequence and the number of them; next_ links
    // each occurrence to the following one.
    std::vector<uint32_t> head_, count_, next_;
    // Myers' furthest points per diagonal, forward and backward.
    std::vector<ptrdiff_t> forward_, backward_;
};

Alignment Aligner::Align() {
    todo_.push_back(
        Region{0, static_cast<uint32_t>(a_.size()), 0, static_cast<uint32_t>(b_.size()), false});
    while (!todo_.empty()) {
        Region r = todo_.back();
        todo_.pop_back();
        PairEnds(r);
        if (r.a0 == r.a1 || r.b0 == r.b1 || !WorkLeft()) continue;
        if (r.myers) {
            uint32_t x = 0, y = 0;
            if (!MiddlePoint(r, x, y)) continue;
            // A point inside r splits it into two smaller regions.
            if ((x == r.a0 && y == r.b0) || (x == r.a1 && y == r.b1)) continue;
            todo_.push_back(Region{x, r.a1, y, r.b1, true});
            todo_.push_back(Region{r.a0, x, r.b0, y, true});
            continue;
        }
        Stretch best;
        switch (FindAnchor(r, best)) {
            case Anchor::Found:
                Pair(best.a, best.b, best.length);
                todo_.push_back(
                    Region{best.a + best.length, r.a1, best.b + best.length, r.b1, false});
                todo_.push_back(Region{r.a0, best.a, r.b0, best.b, false});
                break;
            case Anchor::TooFrequent: todo_.push_back(Region{r.a0, r.a1, r.b0, r.b1, true}); break;
            case Anchor::NoCommon:
            case Anchor::OutOfWork: break;
        }
    }
    if (out_.stopped) out_.partner.clear();
    return std::move(out_);
}

void Aligner::PairEnds(Region& r) {
    while (r.a0 < r.a1 && r.b0 < r.b1 && a_[r.a0] == b_[r.b0]) out_.partner[r.a0++] = r.b0++;
    while (r.a0 < r.a1 && r.b0 < r.b1 && a_[r.a1 - 1] == b_[r.b1 - 1])
        out_.partner[--r.a1] = --r.b1;
}

// The histogram's choice: of the runs of equal classes through an element of
// the second side and an occurrence of its class, the one through the rarest
// classes (its rarity is that of its rarest element), the longest among
// equally rare ones. Once a run is found, classes more frequent than it are
// not tried any more.
Aligner::Anchor Aligner::FindAnchor(const Region& r, Stretch& best) {
    if (!Charge(2 * static_cast<uint64_t>(r.a1 - r.a0) + (r.b1 - r.b0))) return Anchor::OutOfWork;
    for (uint32_t x = r.a1; x-- > r.a0;) {
        const uint32_t c = a_[x];
        next_[x] = head_[c];
        head_[c] = x;
        ++count_[c];
    }
    bool common = false, found = false, out = false;
    uint32_t limit = maxOccurrences_, bestRarity = 0;
    for (uint32_t y = r.b0; y < r.b1 && !out;) {
        const uint32_t occurrences = count_[b_[y]];
        uint32_t nextY = y + 1;
        common |= occurrences != 0;
        if (occurrences == 0 || occurrences > limit) {
            y = nextY;
            continue;
        }
        for (uint32_t x = head_[b_[y]]; x != kNone; x = next_[x]) {
            uint32_t as = x, bs = y, ae = x + 1, be = y + 1, rarity = occurrences;
            while (as > r.a0 && bs > r.b0 && a_[as - 1] == b_[bs - 1]) {
                --as;
                --bs;
                rarity = std::min(rarity, count_[a_[as]]);
            }
            while (ae < r.a1 && be < r.b1 && a_[ae] == b_[be]) {
                rarity = std::min(rarity, count_[a_[ae]]);
                ++ae;
                ++be;
            }
            if (!found || ae - as > best.length || rarity < bestRarity) {
                best = {as, bs, ae - as};
                bestRarity = rarity;
                found = true;
            }
            nextY = std::max(nextY, be);
            if (!Charge(ae - as)) {
                out = true;
                break;
            }
        }
        if (found) limit = bestRarity;
        y = nextY;
    }
    for (uint32_t x = r.a0; x < r.a1; ++x) {
        head_[a_[x]] = kNone;
        count_[a_[x]] = 0;
    }
    if (out) return Anchor::OutOfWork;
    if (found) return Anchor::Found;
    return common ? Anchor::TooFrequent : Anchor::NoCommon;
}

// The middle snake of Myers' linear-space diff, searched from both corners
// at once on the diagonals d = x - y: forward_[d] is the furthest x that a
// path of c edits from the top-left reaches on d, backward_[d] the smallest
// x from which one of c edits reaches the bottom-right. The first diagonal
// where the two meet holds a point of a shortest path.
bool Aligner::MiddlePoint(const Region& r, uint32_t& xMid, uint32_t& yMid) {
    if (forward_.empty()) {
        forward_.resize(a_.size() + b_.size() + 3);
        backward_.resize(a_.size() + b_.size() + 3);
    }
    const ptrdiff_t xOff = r.a0, xLim = r.a1, yOff = r.b0, yLim = r.b1;
    const ptrdiff_t dMin = xOff - yLim, dMax = xLim - yOff;
    const ptrdiff_t fMid = xOff - yOff, bMid = xLim - yLim;
    const bool odd = ((fMid - bMid) & 1) != 0;
    const auto fd = [&](ptrdiff_t d) -> ptrdiff_t& { return forward_[d - dMin + 1]; };
    const auto bd = [&](ptrdiff_t d) -> ptrdiff_t& { return backward_[d - dMin + 1]; };
    ptrdiff_t fMin = fMid, fMax = fMid, bMin = bMid, bMax = bMid;
    fd(fMid) = xOff;
    bd(bMid) = xLim;
    for (ptrdiff_t cost = 1;; ++cost) {
        uint64_t work = 2;
        if (fMin > dMin)
            fd(--fMin - 1) = -1;
        else
            ++fMin;
        if (fMax < dMax)
            fd(++fMax + 1) = -1;
        else
            --fMax;
        for (ptrdiff_t d = fMax; d >= fMin; d -= 2) {
            const ptrdiff_t lo = fd(d - 1), hi = fd(d + 1);
            ptrdiff_t x = lo >= hi ? lo + 1 : hi;
            ptrdiff_t y = x - d;
            const ptrdiff_t from = x;
            while (x < xLim && y < yLim && a_[x] == b_[y]) ++x, ++y;
            work += 1 + static_cast<uint64_t>(x - from);
            fd(d) = x;
            if (odd && bMin <= d && d <= bMax && bd(d) <= x) {
                xMid = static_cast<uint32_t>(x);
                yMid = static_cast<uint32_t>(y);
                return true;
            }
        }
        if (bMin > dMin)
            bd(--bMin - 1) = std::numeric_limits<ptrdiff_t>::max();
        else
            ++bMin;
        if (bMax < dMax)
            bd(++bMax + 1) = std::numeric_limits<ptrdiff_t>::max();
        else
            --bMax;
        for (ptrdiff_t d = bMax; d >= bMin; d -= 2) {
            const ptrdiff_t lo = bd(d - 1), hi = bd(d + 1);
            ptrdiff_t x = lo < hi ? lo : hi - 1;
            ptrdiff_t y = x - d;
            const ptrdiff_t from = x;
            while (x > xOff && y > yOff && a_[x - 1] == b_[y - 1]) --x, --y;
            work += 1 + static_cast<uint64_t>(from - x);
            bd(d) = x;
            if (!odd && fMin <= d && d <= fMax && x <= fd(d)) {
                xMid = static_cast<uint32_t>(x);
                yMid = static_cast<uint32_t>(y);
                return true;
            }
        }
        if (!Charge(work)) return false;
        if (cost >= maxCost_) {
            // Too costly to finish: split at the point either search has
            // taken furthest from its corner. The halves are aligned in
            // turn, so the result stays valid, only perhaps not minimal.
            ptrdiff_t fBest = -1, fx = 0, bBest = std::numeric_limits<ptrdiff_t>::max(), bx = 0;
            for (ptrdiff_t d = fMax; d >= fMin; d -= 2) {
                ptrdiff_t x = std::min(fd(d), xLim), y = x - d;
                if (y > yLim) x = yLim + d, y = yLim;
                if (x + y > fBest) fBest = x + y, fx = x;
            }
            for (ptrdiff_t d = bMax; d >= bMin; d -= 2) {
                ptrdiff_t x = std::max(bd(d), xOff), y = x - d;
                if (y < yOff) x = yOff + d, y = yOff;
                if (x + y < bBest) bBest = x + y, bx = x;
            }
            const bool forward = (xLim + yLim) - bBest < fBest - (xOff + yOff);
            xMid = static_cast<uint32_t>(forward ? fx : bx);
            yMid = static_cast<uint32_t>(forward ? fBest - fx : bBest - bx);
            return true;
        }
    }
}

}  // namespace

Alignment AlignClasses(std::span<const uint32_t> a, std::span<const uint32_t> b,
                       uint32_t classCount, const AlignPoll& poll, const AlignLimits& limits) {
    return Aligner(a, b, classCount, poll, limits).Align();
}

}  // namespace pelmoraw
