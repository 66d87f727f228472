#include "engine/similarity_subsequence.h"

#include <algorithm>

#include "engine/similarity_measure.h"
#include "engine/text_scan.h"
#include "platform/codepage932.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PELMORAW_WIDE_SUBSEQUENCE 1
#endif

namespace pelmoraw::similarity {

namespace {

// Bits set in w, without a popcount instruction in the baseline target.
inline unsigned Ones(uint64_t w) {
    w = w - ((w >> 1) & 0x5555555555555555ull);
    w = (w & 0x3333333333333333ull) + ((w >> 2) & 0x3333333333333333ull);
    w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<unsigned>((w * 0x0101010101010101ull) >> 56);
}

// Every this many candidate bytes the bound so far plus the bytes still to
// come is checked against the need.
constexpr size_t kCheckEvery = 16;

uint64_t LowBits(size_t bits) { return bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1; }

#if defined(PELMORAW_WIDE_SUBSEQUENCE)
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    return has;
}
#endif

}  // namespace

bool SubsequenceBound::Prepare(std::string_view form, bool foldAll) {
    // Only the rows the last form used hold bits; every cache line written
    // here is one the helpers may have read, so as few are touched as can be.
    if (!cleared_) {
        for (auto& row : masks_) std::fill(row, row + 257, uint64_t{0});
        cleared_ = true;
    } else {
        for (size_t w = 0; w < words_; ++w)
            for (size_t k = 0; k < usedCount_; ++k) masks_[w][used_[k]] = 0;
    }
    usedCount_ = 0;
    words_ = 0;
    if (form.empty() || form.size() > kMaxBytes) return false;
    const size_t words = (form.size() + 63) / 64;
    uint64_t seen[4] = {};
    auto use = [&](unsigned char c) {
        if (!(seen[c / 64] >> (c % 64) & 1)) {
            seen[c / 64] |= uint64_t{1} << (c % 64);
            used_[usedCount_++] = c;
        }
    };
    for (size_t i = 0; i < form.size(); ++i) {
        const auto c = static_cast<unsigned char>(foldAll ? cp932::ToLowerByte(form[i]) : form[i]);
        use(c);
        masks_[i / 64][c] |= uint64_t{1} << (i % 64);
    }
    // A capital of the candidate is read as its small letter.
    if (foldAll) {
        for (unsigned char c = 'A'; c <= 'Z'; ++c) {
            const unsigned char small = c + ('a' - 'A');
            if (!(seen[small / 64] >> (small % 64) & 1)) continue;
            use(c);
            for (size_t w = 0; w < words; ++w) masks_[w][c] = masks_[w][small];
        }
    }
    words_ = words;
    length_ = form.size();
    return true;
}

// V holds a 0 for every fixed byte on the best common subsequence so far;
// each candidate byte c updates it as V' = (V + (V & M[c])) | (V & ~M[c]),
// the addition carrying from word to word. The subsequence grows by at most
// one per candidate byte, so once its length plus the bytes left is below
// need it can no longer reach it.
template <size_t W, bool Collapse>
bool SubsequenceBound::Run(const Candidate& cand) const {
    uint64_t v[W];
    for (size_t w = 0; w < W; ++w) v[w] = ~uint64_t{0};
    uint64_t inForm[W];
    for (size_t w = 0; w < W; ++w) inForm[w] = LowBits(length_ - 64 * w);
    auto found = [&] {
        size_t zeros = 0;
        for (size_t w = 0; w < W; ++w) zeros += Ones(~v[w] & inForm[w]);
        return zeros;
    };
    const unsigned char* p = cand.bytes;
    const size_t n = cand.size;
    bool previousSpace = false;
    size_t nextCheck = kCheckEvery;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        if constexpr (Collapse) {
            if (c == ' ' && previousSpace) continue;
            previousSpace = c == ' ';
        }
        uint64_t carry = 0;
        for (size_t w = 0; w < W; ++w) {
            const uint64_t m = masks_[w][c];
            const uint64_t u = v[w] & m;
            const uint64_t sum = v[w] + u;
            const uint64_t total = sum + carry;
            if constexpr (W > 1) carry = (sum < v[w]) | (total < sum);
            v[w] = total | (v[w] & ~m);
        }
        if (i + 1 >= nextCheck) {
            nextCheck = i + 1 + kCheckEvery;
            if (found() + (n - i - 1) < cand.need) return false;
        }
    }
    return found() >= cand.need;
}

bool SubsequenceBound::ReachesOne(const Candidate& c) const {
    if (c.collapse) {
        switch (words_) {
            case 1: return Run<1, true>(c);
            case 2: return Run<2, true>(c);
            case 3: return Run<3, true>(c);
            default: return Run<4, true>(c);
        }
    }
    switch (words_) {
        case 1: return Run<1, false>(c);
        case 2: return Run<2, false>(c);
        case 3: return Run<3, false>(c);
        default: return Run<4, false>(c);
    }
}

unsigned SubsequenceBound::Reach(const Candidate* candidates, size_t count) const {
#if defined(PELMORAW_WIDE_SUBSEQUENCE)
    if (words_ <= 2 && HasAvx2()) {
        // A full batch without runs of spaces goes as it is.
        if (count == kBatch && !candidates[0].collapse && !candidates[1].collapse &&
            !candidates[2].collapse && !candidates[3].collapse)
            return words_ == 1 ? ReachFourWide(candidates) : ReachFourWideTwoWords(candidates);
        Candidate four[kBatch];
        unsigned wide = 0, reach = 0;
        for (size_t k = 0; k < kBatch; ++k) {
            if (k < count && !candidates[k].collapse) {
                four[k] = candidates[k];
                wide |= 1u << k;
            } else {
                four[k] = {};
                four[k].need = 1;  // an empty candidate never reaches 1
            }
        }
        if (wide) reach = (words_ == 1 ? ReachFourWide(four) : ReachFourWideTwoWords(four)) & wide;
        for (size_t k = 0; k < count; ++k)
            if (!(wide >> k & 1) && ReachesOne(candidates[k])) reach |= 1u << k;
        return reach;
    }
#endif
    unsigned reach = 0;
    for (size_t k = 0; k < count; ++k)
        if (ReachesOne(candidates[k])) reach |= 1u << k;
    return reach;
}

#if defined(PELMORAW_WIDE_SUBSEQUENCE)
// Run<1, false> of four candidates at once, one in each 64-bit lane; a
// candidate that has ended reads the empty mask, which leaves its lane as it
// is. (Written without lambdas: they would not take the function's target.)
__attribute__((target("avx2,popcnt"))) unsigned SubsequenceBound::ReachFourWide(
    const Candidate* c) const {
    const uint64_t* masks = masks_[0];
    const uint64_t inForm = LowBits(length_);
    size_t shortest = c[0].size, longest = c[0].size;
    for (size_t k = 1; k < kBatch; ++k) {
        shortest = std::min(shortest, c[k].size);
        longest = std::max(longest, c[k].size);
    }
    const unsigned char *p0 = c[0].bytes, *p1 = c[1].bytes, *p2 = c[2].bytes, *p3 = c[3].bytes;
    const size_t n0 = c[0].size, n1 = c[1].size, n2 = c[2].size, n3 = c[3].size;
    __m256i v = _mm256_set1_epi64x(-1);
    unsigned live = 0xF;
    alignas(32) uint64_t lanes[kBatch];
    size_t i = 0;
    for (;;) {
        const size_t stop = std::min(longest, i + kCheckEvery);
        const size_t together = std::min(stop, shortest);
        for (; i < together; ++i) {
            const __m256i m = _mm256_setr_epi64x(
                static_cast<long long>(masks[p0[i]]), static_cast<long long>(masks[p1[i]]),
                static_cast<long long>(masks[p2[i]]), static_cast<long long>(masks[p3[i]]));
            v = _mm256_or_si256(_mm256_add_epi64(v, _mm256_and_si256(v, m)),
                                _mm256_andnot_si256(m, v));
        }
        for (; i < stop; ++i) {
            const __m256i m =
                _mm256_setr_epi64x(static_cast<long long>(masks[i < n0 ? p0[i] : 256]),
                                   static_cast<long long>(masks[i < n1 ? p1[i] : 256]),
                                   static_cast<long long>(masks[i < n2 ? p2[i] : 256]),
                                   static_cast<long long>(masks[i < n3 ? p3[i] : 256]));
            v = _mm256_or_si256(_mm256_add_epi64(v, _mm256_and_si256(v, m)),
                                _mm256_andnot_si256(m, v));
        }
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), v);
        for (size_t k = 0; k < kBatch; ++k) {
            const size_t left = c[k].size > i ? c[k].size - i : 0;
            if (static_cast<size_t>(_mm_popcnt_u64(~lanes[k] & inForm)) + left < c[k].need)
                live &= ~(1u << k);
        }
        if (i >= longest || !live) return live;
    }
}

// ReachFourWide for a fixed form of two words: the low words' addition
// carries into the high words. A lane's low sum is below its old value
// exactly when it wrapped; AVX2 compares 64-bit lanes as signed only, so both
// sides are offset by 2^63 first.
__attribute__((target("avx2,popcnt"))) unsigned SubsequenceBound::ReachFourWideTwoWords(
    const Candidate* c) const {
    const uint64_t* low = masks_[0];
    const uint64_t* high = masks_[1];
    const uint64_t inHigh = LowBits(length_ - 64);
    size_t longest = 0;
    for (size_t k = 0; k < kBatch; ++k) longest = std::max(longest, c[k].size);
    const unsigned char *p0 = c[0].bytes, *p1 = c[1].bytes, *p2 = c[2].bytes, *p3 = c[3].bytes;
    const size_t n0 = c[0].size, n1 = c[1].size, n2 = c[2].size, n3 = c[3].size;
    const __m256i offset = _mm256_set1_epi64x(static_cast<long long>(uint64_t{1} << 63));
    __m256i vl = _mm256_set1_epi64x(-1), vh = vl;
    unsigned live = 0xF;
    alignas(32) uint64_t lanesLow[kBatch], lanesHigh[kBatch];
    size_t i = 0;
    for (;;) {
        const size_t stop = std::min(longest, i + kCheckEvery);
        for (; i < stop; ++i) {
            const size_t b0 = i < n0 ? p0[i] : 256, b1 = i < n1 ? p1[i] : 256;
            const size_t b2 = i < n2 ? p2[i] : 256, b3 = i < n3 ? p3[i] : 256;
            const __m256i ml = _mm256_setr_epi64x(
                static_cast<long long>(low[b0]), static_cast<long long>(low[b1]),
                static_cast<long long>(low[b2]), static_cast<long long>(low[b3]));
            const __m256i mh = _mm256_setr_epi64x(
                static_cast<long long>(high[b0]), static_cast<long long>(high[b1]),
                static_cast<long long>(high[b2]), static_cast<long long>(high[b3]));
            const __m256i sum = _mm256_add_epi64(vl, _mm256_and_si256(vl, ml));
            // -1 in the lanes whose low sum wrapped.
            const __m256i carry =
                _mm256_cmpgt_epi64(_mm256_xor_si256(vl, offset), _mm256_xor_si256(sum, offset));
            const __m256i sumHigh =
                _mm256_sub_epi64(_mm256_add_epi64(vh, _mm256_and_si256(vh, mh)), carry);
            vl = _mm256_or_si256(sum, _mm256_andnot_si256(ml, vl));
            vh = _mm256_or_si256(sumHigh, _mm256_andnot_si256(mh, vh));
        }
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanesLow), vl);
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanesHigh), vh);
        for (size_t k = 0; k < kBatch; ++k) {
            const size_t left = c[k].size > i ? c[k].size - i : 0;
            const size_t found = static_cast<size_t>(_mm_popcnt_u64(~lanesLow[k]) +
                                                     _mm_popcnt_u64(~lanesHigh[k] & inHigh));
            if (found + left < c[k].need) live &= ~(1u << k);
        }
        if (i >= longest || !live) return live;
    }
}
#else
unsigned SubsequenceBound::ReachFourWide(const Candidate* c) const { return Reach(c, kBatch); }
unsigned SubsequenceBound::ReachFourWideTwoWords(const Candidate* c) const {
    return Reach(c, kBatch);
}
#endif

}  // namespace pelmoraw::similarity
