#include "engine/similarity_scan.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/similarity_rules.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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
        return reaches ? Queue(x) : kNoOne;
    }
    // An ordinary candidate (no flag of Special()) whose buckets reach its
    // need.
    size_t Queue(size_t x) {
        if (!filter_.subsequence.Usable()) return Pass(x);
        // The need of the longer form is the larger need: it never falls as
        // the form grows.
        const size_t need = std::max(keys_.Key(x).need, filter_.fixed.need);
        const std::string_view text = keys_.Text(x);
        // The line's bytes are far from its keys: ask for them now, so they
        // are near by the time the batch is full.
        __builtin_prefetch(text.data());
        waiting_[count_] = x;
        texts_[count_] = text;
        collapses_[count_] = keys_.Key(x).flags & LineKey::kCollapses;
        needs_[count_] = need;
        return ++count_ == SubsequenceBound::kBatch ? Settle() : kNoOne;
    }
    // The first waiting candidate whose subsequence bound reaches its need.
    size_t Settle() {
        if (count_ == 0) return kNoOne;
        SubsequenceBound::Candidate forms[SubsequenceBound::kBatch];
        for (size_t k = 0; k < count_; ++k)
            forms[k] = SubsequenceBound::Read(texts_[k], skipSpace_, collapses_[k], needs_[k]);
        const unsigned reach = filter_.subsequence.Reach(forms, count_);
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
    std::string_view texts_[SubsequenceBound::kBatch];
    size_t needs_[SubsequenceBound::kBatch];
    bool collapses_[SubsequenceBound::kBatch];
    size_t count_ = 0;
};

// Blocks [from, to) in order, each made sure of first: scan(block, lines
// start, lo, hi) looks at the lines lo to hi - 1 of the block (numbered from
// 0 in the block, line start + i of the side) and gives the candidate found,
// or kNoOne to go on. Blocks that out(bound) rules out are passed by whole.
template <class Out, class Scan>
size_t WalkBlocks(const LineKeys& keys, size_t from, size_t to, Out out, Scan scan) {
    for (size_t b = from / kBlockLines; from < to; ++b) {
        const size_t start = b * kBlockLines, end = std::min(to, start + kBlockLines);
        keys.EnsureBlock(b);
        const KeyBlock& block = keys.Block(b);
        if (!out(block.bound)) {
            if (const size_t c = scan(block, start, from - start, end - start); c != kNoOne)
                return c;
        }
        from = end;
    }
    return kNoOne;
}

bool HasSize(uint64_t sizes, uint16_t size) { return (sizes >> (size % 64) & 1) != 0; }

// Can no line of a block pass Scanner::Take? Lines with a flag that is
// always reported, or whose buckets give no bound, might. A line flagged
// ineligible passes only at the fixed line's size, which none of the block's
// short or closing lines has. Every other line needs a bucket bound of at
// least its need and the fixed line's; the bucket maxima bound each line's
// count, and so does the block's longest form (a count is at most the
// shorter form), while the need is at least the block's least.
bool GeneralRulesOut(const BlockBound& bound, const CandidateFilter& filter, uint8_t always,
                     uint8_t ineligible, unsigned reach) {
    if (bound.anyFlags & (always | LineKey::kUnbounded)) return false;
    if ((bound.anyFlags & ineligible) && HasSize(bound.strictSizes, filter.fixed.rawSize))
        return false;
    return std::min<unsigned>(reach, bound.longestForm) <
           std::max(bound.leastNeed, filter.fixed.need);
}

uint8_t AlwaysFlags(const CandidateFilter& filter) {
    return (filter.stopAtClosing ? LineKey::kClosing : 0) | (filter.fixed.flags & LineKey::kMarker);
}
uint8_t IneligibleFlags(const CandidateFilter& filter) {
    return LineKey::kShort | (filter.candidatesAreNew ? uint8_t{LineKey::kClosing} : uint8_t{0});
}

unsigned Need(const KeyBlock& block, size_t i, unsigned fixedNeed) {
    return std::max<unsigned>(block.needs[i], fixedNeed);
}

// The buckets of candidates first to first + 3 of a block: bit i when
// candidate first + i reaches its need.
unsigned Reach4(const KeyBlock& block, size_t first, const ByteBuckets& fixed, unsigned fixedNeed) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i flo = _mm_load_si128(reinterpret_cast<const __m128i*>(fixed.count));
    const __m128i fhi = _mm_load_si128(reinterpret_cast<const __m128i*>(fixed.count + 16));
    __m128i s[4];
    for (size_t k = 0; k < 4; ++k) {
        const auto* c = reinterpret_cast<const __m128i*>(block.buckets[first + k].count);
        const __m128i lo = _mm_min_epu8(flo, _mm_load_si128(c));
        const __m128i hi = _mm_min_epu8(fhi, _mm_load_si128(c + 1));
        s[k] = _mm_add_epi64(_mm_sad_epu8(lo, zero), _mm_sad_epu8(hi, zero));
    }
    // Each sum is two 64-bit halves; add them pairwise and keep the low 32
    // bits of each total (they are below 2^16).
    const __m128i t01 =
        _mm_add_epi64(_mm_unpacklo_epi64(s[0], s[1]), _mm_unpackhi_epi64(s[0], s[1]));
    const __m128i t23 =
        _mm_add_epi64(_mm_unpacklo_epi64(s[2], s[3]), _mm_unpackhi_epi64(s[2], s[3]));
    const __m128i totals = _mm_castps_si128(
        _mm_shuffle_ps(_mm_castsi128_ps(t01), _mm_castsi128_ps(t23), _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i needs = _mm_setr_epi32(static_cast<int>(Need(block, first, fixedNeed)),
                                         static_cast<int>(Need(block, first + 1, fixedNeed)),
                                         static_cast<int>(Need(block, first + 2, fixedNeed)),
                                         static_cast<int>(Need(block, first + 3, fixedNeed)));
    const __m128i lack = _mm_cmpgt_epi32(needs, totals);
    return ~static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(lack))) & 0xF;
#else
    unsigned bits = 0;
    for (size_t k = 0; k < 4; ++k)
        bits |= (BucketBound(fixed, block.buckets[first + k]) >= Need(block, first + k, fixedNeed)
                     ? 1u
                     : 0u)
                << k;
    return bits;
#endif
}

uint32_t Flags4(const KeyBlock& block, size_t i) {
    uint32_t f;
    std::memcpy(&f, block.flags + i, 4);
    return f;
}

// Index entries this many candidates ahead are asked for in each group.
constexpr size_t kPrefetchAhead = 64;

// Groups of four: most have neither a flag of Special() nor a candidate whose
// buckets reach its need, and are passed by in one test. x is the group's
// first line of the side, i its first in the block.
#define PELMORAW_TAKE_GROUP(reach)                                                              \
    do {                                                                                        \
        if ((Flags4(block, i) & special4) == 0) {                                               \
            for (unsigned bits = (reach); bits != 0; bits &= bits - 1)                          \
                if (const size_t c =                                                            \
                        scanner.Queue(x + static_cast<size_t>(std::countr_zero(bits)));         \
                    c != kNoOne)                                                                \
                    return c;                                                                   \
        } else {                                                                                \
            const unsigned bits = (reach);                                                      \
            for (size_t k = 0; k < 4; ++k)                                                      \
                if (const size_t c = scanner.Take(x + k, bits >> k & 1); c != kNoOne) return c; \
        }                                                                                       \
    } while (false)

// The lines of a block part that no group of four took, one at a time.
size_t FinishPart(const KeyBlock& block, const CandidateFilter& filter, Scanner& scanner,
                  size_t start, size_t i, size_t hi) {
    for (; i < hi; ++i) {
        const bool reaches = BucketBound(filter.fixedBuckets, block.buckets[i]) >=
                             Need(block, i, filter.fixed.need);
        if (const size_t c = scanner.Take(start + i, reaches); c != kNoOne) return c;
    }
    return kNoOne;
}

size_t Settled(Scanner& scanner, size_t found, size_t to) {
    if (found != kNoOne) return found;
    const size_t c = scanner.Settle();
    return c != kNoOne ? c : to;
}

size_t ScanGeneral(const LineKeys& keys, const CandidateFilter& filter, size_t from, size_t to) {
    Scanner scanner(keys, filter);
    const uint32_t special4 = scanner.Special() * 0x01010101u;
    const uint8_t always = AlwaysFlags(filter), ineligible = IneligibleFlags(filter);
    const size_t found = WalkBlocks(
        keys, from, to,
        [&](const BlockBound& bound) {
            return GeneralRulesOut(bound, filter, always, ineligible,
                                   BucketBound(filter.fixedBuckets, bound.maxima));
        },
        [&](const KeyBlock& block, size_t start, size_t i, size_t hi) -> size_t {
            for (; i + 4 <= hi; i += 4) {
                const size_t x = start + i;
                __builtin_prefetch(keys.TextEntry(x + kPrefetchAhead));
                const unsigned reach =
                    Reach4(block, i, filter.fixedBuckets, filter.fixed.need);
                if (reach == 0 && (Flags4(block, i) & special4) == 0) continue;
                PELMORAW_TAKE_GROUP(reach);
            }
            return FinishPart(block, filter, scanner, start, i, hi);
        });
    return Settled(scanner, found, to);
}

#if defined(PELMORAW_WIDE_SCAN)
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// The sum of the bucket-wise lesser counts of a and b.
__attribute__((target("avx2"))) inline unsigned BucketBoundWide(__m256i a, const ByteBuckets& b) {
    const __m256i s = _mm256_sad_epu8(
        _mm256_min_epu8(a, _mm256_load_si256(reinterpret_cast<const __m256i*>(b.count))),
        _mm256_setzero_si256());
    const __m128i t = _mm_add_epi64(_mm256_castsi256_si128(s), _mm256_extracti128_si256(s, 1));
    return static_cast<unsigned>(_mm_cvtsi128_si32(t) + _mm_extract_epi32(t, 2));
}

// The groups of a block part: the buckets of four candidates in four
// 256-bit loads.
__attribute__((target("avx2"))) size_t ScanPartWide(const KeyBlock& block,
                                                    const CandidateFilter& filter,
                                                    Scanner& scanner, uint32_t special4,
                                                    uintptr_t entries, size_t start, size_t i,
                                                    size_t hi) {
    const __m256i fixed =
        _mm256_load_si256(reinterpret_cast<const __m256i*>(filter.fixedBuckets.count));
    const __m256i fixedNeed = _mm256_set1_epi64x(filter.fixed.need);
    const __m256i flagged = _mm256_set1_epi64x(KeyBlock::kFlagged);
    const __m256i zero = _mm256_setzero_si256();
    for (; i + 4 <= hi; i += 4) {
        const size_t x = start + i;
        // An address past the index's end is harmless to a prefetch.
        __builtin_prefetch(reinterpret_cast<const void*>(entries + (x + kPrefetchAhead) *
                                                                       sizeof(std::string_view)));
        const auto* b = reinterpret_cast<const __m256i*>(block.buckets + i);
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
        // counts as reaching, so that its group goes to Take.
        const __m256i own = _mm256_cvtepu16_epi64(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(block.scanNeeds + i)));
        const __m256i lack =
            _mm256_andnot_si256(_mm256_cmpeq_epi64(own, flagged),
                                _mm256_cmpgt_epi64(_mm256_max_epu32(own, fixedNeed), totals));
        const unsigned reach =
            ~static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(lack))) & 0xF;
        if (reach == 0) continue;
        PELMORAW_TAKE_GROUP(reach);
    }
    return FinishPart(block, filter, scanner, start, i, hi);
}

// ScanGeneral with the wide groups. (Written without lambdas: they would not
// take the function's target.)
__attribute__((target("avx2"))) size_t ScanGeneralWide(const LineKeys& keys,
                                                       const CandidateFilter& filter, size_t from,
                                                       size_t to) {
    Scanner scanner(keys, filter);
    const uint32_t special4 = scanner.Special() * 0x01010101u;
    const uint8_t always = AlwaysFlags(filter), ineligible = IneligibleFlags(filter);
    const __m256i fixed =
        _mm256_load_si256(reinterpret_cast<const __m256i*>(filter.fixedBuckets.count));
    // Read once: the scan's calls could otherwise make it be read again.
    const uintptr_t entries = reinterpret_cast<uintptr_t>(keys.TextEntry(0));
    size_t found = kNoOne;
    for (size_t b = from / kBlockLines; from < to; ++b) {
        const size_t start = b * kBlockLines, end = std::min(to, start + kBlockLines);
        keys.EnsureBlock(b);
        const KeyBlock& block = keys.Block(b);
        if (!GeneralRulesOut(block.bound, filter, always, ineligible,
                             BucketBoundWide(fixed, block.bound.maxima))) {
            found = ScanPartWide(block, filter, scanner, special4, entries, start, from - start,
                                 end - start);
            if (found != kNoOne) break;
        }
        from = end;
    }
    return Settled(scanner, found, to);
}
#endif

}  // namespace

// With only outright agreement possible (threshold 1 or more), unequal lines
// agree only when their folded or trimmed forms are equal, which needs equal
// sizes of the lines or of their forms. A block is passed by whole when none
// of its lines has the size, the form size or a flag that lets a line
// through.
size_t NextCandidate(const LineKeys& keys, const CandidateFilter& filter, size_t from, size_t to) {
    const uint8_t always = AlwaysFlags(filter), ineligible = IneligibleFlags(filter);
    const uint16_t size = filter.fixed.rawSize;
    if (filter.onlyEqual) {
        const size_t c = WalkBlocks(
            keys, from, to,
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
            keys, from, to,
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
            keys, from, to, [](const BlockBound&) { return false; },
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
    if (HasAvx2()) return ScanGeneralWide(keys, filter, from, to);
#endif
    return ScanGeneral(keys, filter, from, to);
}

}  // namespace pelmoraw::similarity
