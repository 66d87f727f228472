#include "engine/similarity_scan.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/similarity_rules.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PELMORAW_WIDE_SCAN 1
#endif

namespace pelmoraw::similarity {

namespace {

constexpr size_t kNoOne = ~size_t{0};

// The candidates of one general scan (threshold below 1, a bounded fixed
// line) that the buckets did not rule out go through here, in order.
//
// Why each test holds: one of the same size as the fixed line may be
// byte-equal, and equal lines always agree; a pair of marker lines always
// agrees; a closing line may end the search. The rest are unequal, so the
// strict rule rejects them outright when either line is short or the new one
// closes a block. What is left needs a similarity above the threshold, that
// is a count of at least the need of the longer form, which the buckets cap
// and after them the common subsequence.
class Scanner {
  public:
    Scanner(const LineKeys& keys, const CandidateFilter& filter)
        : keys_(keys),
          filter_(filter),
          always_((filter.stopAtClosing ? LineKey::kClosing : 0) |
                  (filter.fixed.flags & LineKey::kMarker)),
          ineligible_(LineKey::kShort |
                      (filter.candidatesAreNew ? uint8_t{LineKey::kClosing} : uint8_t{0})),
          special_(always_ | ineligible_ | LineKey::kUnbounded),
          skipSpace_(keys.Rules().skipSpace) {}

    // Flags that send a candidate past the buckets' verdict.
    [[nodiscard]] uint8_t Special() const { return special_; }

    // x in order, reaches: its buckets reach its need. The candidate to
    // return, or kNoOne to go on.
    size_t Take(size_t x, bool reaches) {
        const LineKey k = keys_.Key(x);
        if (k.flags & always_) return Pass(x);
        // An eligible line of the same size needs no test of its own: equal
        // lines have equal buckets, whose bound is the whole form.
        if (k.flags & ineligible_) return k.rawSize == filter_.fixed.rawSize ? Pass(x) : kNoOne;
        if (k.flags & LineKey::kUnbounded) return Pass(x);
        return reaches ? Queue(x, k) : kNoOne;
    }
    // An ordinary candidate (no flag of Special()) whose buckets reach its
    // need, with its keys.
    size_t Queue(size_t x, const LineKey& k) {
        if (!bound_) bound_ = &filter_.Subsequence();
        if (!bound_->Usable()) return Pass(x);
        // The need of the longer form is the larger need: it never falls as
        // the form grows.
        const size_t need = std::max(k.need, filter_.fixed.need);
        const bool collapse = k.flags & LineKey::kCollapses;
        const std::string_view text = keys_.Text(x);
        waiting_[count_] = x;
        // Trimmed as the keys tell, so that the text is first read where the
        // bound reads it, for four candidates at once.
        if (k.lead != kUntold && k.trail != kUntold)
            forms_[count_] = {reinterpret_cast<const unsigned char*>(text.data()) + k.lead,
                              text.size() - k.lead - k.trail, need, skipSpace_ && collapse};
        else
            forms_[count_] = SubsequenceBound::Read(text, skipSpace_, collapse, need);
        return ++count_ == SubsequenceBound::kBatch ? Settle() : kNoOne;
    }
    // The first waiting candidate whose subsequence bound reaches its need.
    size_t Settle() {
        if (count_ == 0) return kNoOne;
        const unsigned reach = bound_->Reach(forms_, count_);
        const size_t n = count_;
        count_ = 0;
        for (size_t k = 0; k < n; ++k)
            if (reach >> k & 1) return waiting_[k];
        return kNoOne;
    }

  private:
    size_t Pass(size_t x) {
        const size_t waiting = Settle();
        return waiting != kNoOne ? waiting : x;
    }

    const LineKeys& keys_;
    const CandidateFilter& filter_;
    const uint8_t always_, ineligible_, special_;
    const bool skipSpace_;
    // Candidates for the subsequence bound wait here to be taken four at a
    // time; each comes before any candidate looked at after it.
    size_t waiting_[SubsequenceBound::kBatch];
    SubsequenceBound::Candidate forms_[SubsequenceBound::kBatch];
    size_t count_ = 0;
    // The filter's bound, once a candidate asked for it (see Subsequence).
    const SubsequenceBound* bound_ = nullptr;
};

// Blocks [from, to) in order, each made sure of first: scan(block, lines
// start, lo, hi) looks at the lines lo to hi - 1 of the block (numbered from
// 0 in the block, line start + i of the side) and gives the candidate found,
// or kNoOne to go on. Blocks that out(bound) rules out are passed by whole.
template <class Out, class Scan>
size_t WalkBlocks(const LineKeys& keys, size_t from, size_t to, ScanWork& work, Out out,
                  Scan scan) {
    for (size_t b = from / kBlockLines; from < to; ++b) {
        const size_t start = b * kBlockLines, end = std::min(to, start + kBlockLines);
        keys.EnsureBlock(b);
        if (out(keys.Bound(b))) {
            ++work.lines;
        } else {
            work.lines += end - from;
            if (const size_t c = scan(keys.Block(b), start, from - start, end - start); c != kNoOne)
                return c;
        }
        from = end;
    }
    return kNoOne;
}

// The bits below bit n.
uint64_t LowBits(size_t n) { return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1; }

bool HasSize(uint64_t sizes, uint16_t size) { return (sizes >> (size % 64) & 1) != 0; }

// Can no line of a block pass Scanner::Take, or none that could agree? Lines
// with a flag that is always reported, or whose buckets give no bound, might.
// A line flagged ineligible agrees only when byte-equal to the fixed line,
// and every other line needs a count of at least its need and the fixed
// line's: the bucket maxima bound each line's count (a byte-equal line's is
// its whole form, more than any need), and so does the block's longest form
// (a count is at most the shorter form), while the need is at least the
// block's least.
bool GeneralRulesOut(const BlockBound& bound, const CandidateFilter& filter, uint8_t always) {
    if (bound.anyFlags & (always | LineKey::kUnbounded)) return false;
    const unsigned reach = BucketBound(filter.fixedBuckets, bound.maxima);
    return std::min<unsigned>(reach, bound.longestForm) <
           std::max(bound.leastNeed, filter.fixed.need);
}

uint8_t AlwaysFlags(const CandidateFilter& filter) {
    return (filter.stopAtClosing ? LineKey::kClosing : 0) | (filter.fixed.flags & LineKey::kMarker);
}
uint8_t IneligibleFlags(const CandidateFilter& filter) {
    return LineKey::kShort | (filter.candidatesAreNew ? uint8_t{LineKey::kClosing} : uint8_t{0});
}

// The reaching lines of one block part, one bit each: line i of the block
// in bit i % 64 of word i / 64, for the lines whose buckets reach their
// needs and the flagged ones (KeyBlock::kScanFlags), so that Scanner::Take
// sees them. Groups of four start on multiples of four, so a group's bits
// never straddle two words; lines of a group outside [lo, hi) are masked off
// (a block's room past its last line holds zeros).
struct ReachingLines {
    const KeyBlock* block = nullptr;
    size_t start = 0;  // the block's first line
    uint64_t mask[2] = {0, 0};
};
using MarkReaching = void (*)(ReachingLines& lines, const CandidateFilter& filter, size_t lo,
                              size_t hi);

// The word w's lines of [lo, hi), as bits of that word.
struct WordPart {
    size_t first, last;
};
WordPart PartOfWord(size_t w, size_t lo, size_t hi) {
    return {std::clamp(lo, 64 * w, 64 * w + 64) - 64 * w,
            std::clamp(hi, 64 * w, 64 * w + 64) - 64 * w};
}
uint64_t BitsOf(WordPart part) { return LowBits(part.last) & ~LowBits(part.first); }

// Bit k when candidate first + k of a block reaches its need or is flagged.
unsigned ReachFourPlain(const KeyBlock& block, size_t first, const CandidateFilter& filter) {
    unsigned bits = 0;
    for (size_t k = 0; k < 4; ++k) {
        const size_t i = first + k;
        const unsigned need = std::max<unsigned>(block.needs[i], filter.fixed.need);
        if (block.scanNeeds[i] == KeyBlock::kFlagged ||
            BucketBound(filter.fixedBuckets, block.buckets[i]) >= need)
            bits |= 1u << k;
    }
    return bits;
}

void MarkReachingPlain(ReachingLines& lines, const CandidateFilter& filter, size_t lo, size_t hi) {
    for (size_t w = 0; w < 2; ++w) {
        const WordPart part = PartOfWord(w, lo, hi);
        uint64_t word = 0;
        for (size_t g = part.first & ~size_t{3}; g < part.last; g += 4)
            word |= uint64_t{ReachFourPlain(*lines.block, 64 * w + g, filter)} << g;
        lines.mask[w] = word & BitsOf(part);
    }
}

// The reaching lines in order through the scanner: Take for those with a
// flag of its own, Queue for the rest (whose buckets reach their needs).
size_t TakeReaching(Scanner& scanner, const ReachingLines& lines) {
    const uint8_t special = scanner.Special();
    for (size_t w = 0; w < 2; ++w)
        for (uint64_t bits = lines.mask[w]; bits != 0; bits &= bits - 1) {
            const size_t i = 64 * w + static_cast<size_t>(std::countr_zero(bits));
            const size_t x = lines.start + i;
            const uint8_t flags = lines.block->flags[i];
            const size_t c =
                (flags & special) ? scanner.Take(x, true) : scanner.Queue(x, lines.block->Key(i));
            if (c != kNoOne) return c;
        }
    return kNoOne;
}

// The general scan a block at a time: a block the bound rules out is passed
// by whole; in the others the reaching lines are found first, without a
// branch, and then taken through the scanner in order.
size_t ScanGeneral(const LineKeys& keys, const CandidateFilter& filter, size_t from, size_t to,
                   ScanWork& work, MarkReaching mark) {
    Scanner scanner(keys, filter);
    const uint8_t always = AlwaysFlags(filter);
    size_t found = kNoOne;
    for (size_t b = from / kBlockLines; from < to && found == kNoOne; ++b) {
        const size_t start = b * kBlockLines, end = std::min(to, start + kBlockLines);
        keys.EnsureBlock(b);
        if (GeneralRulesOut(keys.Bound(b), filter, always)) {
            ++work.lines;
        } else {
            ReachingLines lines{&keys.Block(b), start, {0, 0}};
            work.lines += end - from;
            mark(lines, filter, from - start, end - start);
            found = TakeReaching(scanner, lines);
        }
        from = end;
    }
    if (found != kNoOne) return found;
    const size_t c = scanner.Settle();
    return c != kNoOne ? c : to;
}

#if defined(PELMORAW_WIDE_SCAN)
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// ReachFourPlain with the buckets of four candidates in four 256-bit loads.
__attribute__((target("avx2"))) inline unsigned ReachFourWide(const KeyBlock& block, size_t first,
                                                              const CandidateFilter& filter) {
    const __m256i fixed =
        _mm256_load_si256(reinterpret_cast<const __m256i*>(filter.fixedBuckets.count));
    const __m256i zero = _mm256_setzero_si256();
    const auto* b = reinterpret_cast<const __m256i*>(block.buckets + first);
    const __m256i s0 = _mm256_sad_epu8(_mm256_min_epu8(fixed, _mm256_load_si256(b)), zero);
    const __m256i s1 = _mm256_sad_epu8(_mm256_min_epu8(fixed, _mm256_load_si256(b + 1)), zero);
    const __m256i s2 = _mm256_sad_epu8(_mm256_min_epu8(fixed, _mm256_load_si256(b + 2)), zero);
    const __m256i s3 = _mm256_sad_epu8(_mm256_min_epu8(fixed, _mm256_load_si256(b + 3)), zero);
    // Four 64-bit partial sums per candidate, added to one total each.
    const __m256i t01 =
        _mm256_add_epi64(_mm256_unpacklo_epi64(s0, s1), _mm256_unpackhi_epi64(s0, s1));
    const __m256i t23 =
        _mm256_add_epi64(_mm256_unpacklo_epi64(s2, s3), _mm256_unpackhi_epi64(s2, s3));
    const __m256i totals = _mm256_add_epi64(_mm256_permute2x128_si256(t01, t23, 0x20),
                                            _mm256_permute2x128_si256(t01, t23, 0x31));
    // The larger need of each pair; needs are below 2^16. A flagged line
    // counts as reaching.
    const __m256i own = _mm256_cvtepu16_epi64(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block.scanNeeds + first)));
    const __m256i lack = _mm256_andnot_si256(
        _mm256_cmpeq_epi64(own, _mm256_set1_epi64x(KeyBlock::kFlagged)),
        _mm256_cmpgt_epi64(_mm256_max_epu32(own, _mm256_set1_epi64x(filter.fixed.need)), totals));
    return ~static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(lack))) & 0xF;
}

// MarkReachingPlain with ReachFourWide, which only a function of its target
// takes inline.
__attribute__((target("avx2"))) void MarkReachingWide(ReachingLines& lines,
                                                      const CandidateFilter& filter, size_t lo,
                                                      size_t hi) {
    for (size_t w = 0; w < 2; ++w) {
        const WordPart part = PartOfWord(w, lo, hi);
        uint64_t word = 0;
        for (size_t g = part.first & ~size_t{3}; g < part.last; g += 4)
            word |= uint64_t{ReachFourWide(*lines.block, 64 * w + g, filter)} << g;
        lines.mask[w] = word & BitsOf(part);
    }
}
#endif

}  // namespace

void CandidateFilter::WantSubsequence(std::string_view form, bool foldAll) {
    form_ = form;
    foldAll_ = foldAll;
    prepared_.Reset();
}

void CandidateFilter::NoSubsequence() {
    subsequence_.Prepare({}, false);
    prepared_.MarkBuilt();
}

// With only outright agreement possible (threshold 1 or more), unequal lines
// agree only when their folded or trimmed forms are equal, which needs equal
// sizes of the lines or of their forms. A block is passed by whole when none
// of its lines has the size, the form size or a flag that lets a line
// through.
size_t NextCandidate(const LineKeys& keys, const CandidateFilter& filter, size_t from, size_t to,
                     ScanWork& work) {
    const uint8_t always = AlwaysFlags(filter), ineligible = IneligibleFlags(filter);
    const uint16_t size = filter.fixed.rawSize;
    if (filter.onlyEqual) {
        const size_t c = WalkBlocks(
            keys, from, to, work,
            [&](const BlockBound& bound) {
                return !(bound.anyFlags & always) && !HasSize(bound.rawSizes, size);
            },
            [&](const KeyBlock& block, size_t start, size_t i, size_t hi) {
                for (; i < hi; ++i)
                    if (block.rawSizes[i] == size || (block.flags[i] & always)) return start + i;
                return kNoOne;
            });
        return c != kNoOne ? c : to;
    }
    if (filter.outrightOnly) {
        const uint16_t form = filter.fixed.formSize;
        const size_t c = WalkBlocks(
            keys, from, to, work,
            [&](const BlockBound& bound) {
                return !(bound.anyFlags & always) && !HasSize(bound.rawSizes, size) &&
                       !HasSize(bound.formSizes, form);
            },
            [&](const KeyBlock& block, size_t start, size_t i, size_t hi) {
                for (; i < hi; ++i) {
                    const LineKey k = block.Key(i);
                    if (k.rawSize == size || (k.flags & always)) return start + i;
                    if (!(k.flags & ineligible) && k.formSize == form) return start + i;
                }
                return kNoOne;
            });
        return c != kNoOne ? c : to;
    }
    if (filter.fixed.flags & LineKey::kUnbounded) {
        const size_t c = WalkBlocks(
            keys, from, to, work, [](const BlockBound&) { return false; },
            [&](const KeyBlock& block, size_t start, size_t i, size_t hi) {
                for (; i < hi; ++i) {
                    const LineKey k = block.Key(i);
                    if (k.rawSize == size || (k.flags & always) || !(k.flags & ineligible))
                        return start + i;
                }
                return kNoOne;
            });
        return c != kNoOne ? c : to;
    }
#if defined(PELMORAW_WIDE_SCAN)
    if (HasAvx2()) return ScanGeneral(keys, filter, from, to, work, MarkReachingWide);
#endif
    return ScanGeneral(keys, filter, from, to, work, MarkReachingPlain);
}

}  // namespace pelmoraw::similarity
