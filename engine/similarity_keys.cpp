#include "engine/similarity_keys.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/end_element.h"
#include "engine/text_scan.h"
#include "platform/codepage932.h"
#include "platform/page_memory.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PELMORAW_WIDE_KEYS 1
#endif

namespace pelmoraw::similarity {

namespace {

// The bucket of every byte. White space has a bucket of its own (0), so the
// white bytes that trimming and collapsing remove can be taken off it; each
// letter has one, shared by its capital and small form; digits, other ASCII
// and the high bytes (double-byte characters) share the rest.
constexpr size_t kWhiteBucket = 0;
constexpr std::array<uint8_t, 256> MakeBucketTable() {
    std::array<uint8_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
        uint8_t k = 29;  // other ASCII
        if (b == 0x20 || (b >= 0x09 && b <= 0x0D))
            k = kWhiteBucket;
        else if (b >= 'a' && b <= 'z')
            k = static_cast<uint8_t>(1 + b - 'a');
        else if (b >= 'A' && b <= 'Z')
            k = static_cast<uint8_t>(1 + b - 'A');
        else if (b >= '0' && b <= '9')
            k = static_cast<uint8_t>(27 + (b & 1));
        else if (b >= 0x80)
            k = static_cast<uint8_t>(30 + (b & 1));
        t[static_cast<size_t>(b)] = k;
    }
    return t;
}
constexpr std::array<uint8_t, 256> kBucketOf = MakeBucketTable();

// The bucket counts of a line, into counts. Two sets
// of counters, so that runs of one bucket do not wait on each other's
// increments.
template <class T>
void CountBuckets(std::string_view raw, T (&counts)[kBuckets]) {
    T even[kBuckets] = {}, odd[kBuckets] = {};
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    const size_t size = raw.size();
    size_t i = 0;
    for (; i + 2 <= size; i += 2) {
        ++even[kBucketOf[p[i]]];
        ++odd[kBucketOf[p[i + 1]]];
    }
    if (i < size) ++even[kBucketOf[p[i]]];
    for (size_t b = 0; b < kBuckets; ++b) counts[b] = static_cast<T>(even[b] + odd[b]);
}

#if defined(PELMORAW_WIDE_KEYS)
// Each byte's bucket as a vector with a 1 in that bucket: a line's counts
// are the sum of its bytes' vectors, with no counter in memory to wait on.
constexpr std::array<ByteBuckets, 257> MakeOneHot() {
    std::array<ByteBuckets, 257> t{};
    for (size_t b = 0; b < 256; ++b) t[b].count[kBucketOf[b]] = 1;
    return t;
}
alignas(32) constexpr std::array<ByteBuckets, 257> kOneHot = MakeOneHot();

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    return has;
}

// The one-hot vectors of up to sixteen bytes, summed into a and b (two
// sums, so that the additions do not wait on each other). Lanes left out
// read the zero vector past the table's end.
struct LaneSums {
    __m256i a, b;

    // Lanes 0 to Lanes - 1 (8 or 16) of bytes.
    template <size_t Lanes>
    __attribute__((target("avx2"))) void Add(__m128i bytes, __m256i leftOut) {
        alignas(32) uint16_t at[16];
        const __m256i offsets = _mm256_slli_epi16(_mm256_cvtepu8_epi16(bytes), 5);
        _mm256_store_si256(reinterpret_cast<__m256i*>(at),
                           _mm256_blendv_epi8(offsets, _mm256_set1_epi16(256 * 32), leftOut));
        const char* table = reinterpret_cast<const char*>(kOneHot.data());
        __m256i c = Vector(table + at[0]), d = Vector(table + at[1]);
#pragma GCC unroll 8
        for (size_t j = 2; j < Lanes; j += 2) {
            c = _mm256_add_epi8(c, Vector(table + at[j]));
            d = _mm256_add_epi8(d, Vector(table + at[j + 1]));
        }
        a = _mm256_add_epi8(a, c);
        b = _mm256_add_epi8(b, d);
    }
    static __attribute__((target("avx2"))) __m256i Vector(const char* p) {
        return _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
    }
};

// The 16-bit lanes below from, and those from from on, as masks.
__attribute__((target("avx2"))) inline __m256i LanesBelow(size_t from) {
    const __m256i index = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm256_cmpgt_epi16(_mm256_set1_epi16(static_cast<short>(from)), index);
}
__attribute__((target("avx2"))) inline __m256i LanesFrom(size_t from) {
    return _mm256_andnot_si256(LanesBelow(from), _mm256_set1_epi16(-1));
}

// The spaces of a vector of bytes, one bit per lane.
__attribute__((target("avx2"))) inline unsigned SpacesOf(__m128i bytes) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))));
}

// One vector of a form: paired, the lanes whose space pair counts (a lane
// that is counted, and not the form's first byte); leftOut, the lanes not
// counted.
template <bool Spaces, size_t Lanes>
__attribute__((target("avx2,popcnt"))) inline void Take(__m128i v, unsigned paired, __m256i leftOut,
                                                        LaneSums& sums, size_t& repeats) {
    sums.Add<Lanes>(v, leftOut);
    if constexpr (Spaces) {
        const unsigned m = SpacesOf(v);
        repeats += static_cast<size_t>(_mm_popcnt_u32(m & (m << 1) & paired));
    }
}

// The counts of a form of at most 255 bytes (no count can pass 255), sixteen
// bytes a vector; with Spaces, also how many of its spaces directly follow a
// space (SpacesAfterSpace), in the same pass. No byte outside the form is
// read: a form that does not fill its last vector is read in pieces that
// end at its end and overlap their neighbours. Every byte is counted once,
// the lanes that repeat a byte being left out, and a lane's space pair is
// its own byte with the one in the lane before it, which always holds the
// byte before.
template <bool Spaces>
__attribute__((target("avx2,popcnt"))) size_t CountSmallWide(std::string_view s, ByteBuckets& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    LaneSums sums{_mm256_setzero_si256(), _mm256_setzero_si256()};
    size_t repeats = 0;
    if (n >= 16) {
        size_t i = 0;
        unsigned carry = 0;  // 1 when the byte before the vector is a space
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            sums.Add<16>(v, _mm256_setzero_si256());
            if constexpr (Spaces) {
                const unsigned m = SpacesOf(v);
                repeats += static_cast<size_t>(_mm_popcnt_u32(m & ((m << 1) | carry)));
                carry = m >> 15;
            }
        }
        if (i < n) {
            // Ends at the form's end; the lanes before from were counted.
            const size_t from = 16 - (n - i);
            Take<Spaces, 16>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)),
                             0xFFFFu << from & 0xFFFFu, LanesBelow(from), sums, repeats);
        }
    } else if (n >= 8) {
        // Bytes 0 to 7 in lanes 0 to 7, bytes n - 8 on in lanes 8 to 15, of
        // which 8 to 23 - n repeat bytes (lane 23 - n byte 7).
        const size_t from = 24 - n;
        Take<Spaces, 16>(_mm_set_epi64x(static_cast<long long>(LoadWord(p + n - 8)),
                                        static_cast<long long>(LoadWord(p))),
                         0xFFu | (0xFFFFu << from & 0xFFFFu),
                         _mm256_and_si256(LanesFrom(8), LanesBelow(from)), sums, repeats);
    } else if (n >= 4) {
        // The same with four bytes a piece: bytes n - 4 on in lanes 4 to 7.
        uint32_t low, high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + n - 4, 4);
        const size_t from = 12 - n;
        Take<Spaces, 8>(
            _mm_cvtsi64_si128(static_cast<long long>(low | uint64_t{high} << 32)),
            (0xFu | 0xFFu << from) & 0xFFu,
            _mm256_or_si256(_mm256_and_si256(LanesFrom(4), LanesBelow(from)), LanesFrom(8)), sums,
            repeats);
    } else if (n > 0) {
        // Bytes 0, n / 2 and n - 1 in lanes 0 to 2: for one byte lanes 1 and
        // 2 repeat it, for two lane 2 repeats byte 1.
        const uint32_t bytes = p[0] | uint32_t{p[n / 2]} << 8 | uint32_t{p[n - 1]} << 16;
        Take<Spaces, 8>(_mm_cvtsi32_si128(static_cast<int>(bytes)), (1u << n) - 1, LanesFrom(n),
                        sums, repeats);
    }
    // The spaces that collapsing removes come off the white bucket here, so
    // the counts are stored once.
    const __m256i taken = _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(repeats)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.count),
                       _mm256_sub_epi8(_mm256_add_epi8(sums.a, sums.b), taken));
    return repeats;
}

// Copies a line's counts into its block and raises the block's maxima to
// them, with loads as wide as the store that wrote the counts (narrower
// ones may wait for that store to reach the cache).
__attribute__((target("avx2"))) void StoreAndRaiseWide(const ByteBuckets& counts, ByteBuckets& to,
                                                       ByteBuckets& maxima) {
    const __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i*>(counts.count));
    _mm256_store_si256(reinterpret_cast<__m256i*>(to.count), v);
    auto* m = reinterpret_cast<__m256i*>(maxima.count);
    _mm256_store_si256(m, _mm256_max_epu8(_mm256_load_si256(m), v));
}
#endif

// The counts of a form of at most 255 bytes less the spaces that collapsing
// removes (with spaces), and how many those are.
size_t CountSmall(std::string_view s, bool spaces, ByteBuckets& out) {
#if defined(PELMORAW_WIDE_KEYS)
    if (HasAvx2()) return spaces ? CountSmallWide<true>(s, out) : CountSmallWide<false>(s, out);
#endif
    uint8_t counts[kBuckets];
    CountBuckets(s, counts);
    const size_t repeats = spaces ? SpacesAfterSpace(s) : 0;
    counts[kWhiteBucket] = static_cast<uint8_t>(counts[kWhiteBucket] - repeats);
    std::memcpy(out.count, counts, kBuckets);
    return repeats;
}

void StoreAndRaise(const ByteBuckets& counts, ByteBuckets& to, ByteBuckets& maxima) {
#if defined(PELMORAW_WIDE_KEYS)
    if (HasAvx2()) return StoreAndRaiseWide(counts, to, maxima);
#endif
    to = counts;
    for (size_t b = 0; b < kBuckets; ++b)
        maxima.count[b] = std::max(maxima.count[b], counts.count[b]);
}

// Does the folded, trimmed line begin with the closing marker? The trimmed
// line starts on a character boundary (white bytes are neither lead nor
// trail bytes), and folding its head alone gives the same bytes as folding
// it whole: the one byte whose reading can change at the cut would be a lead
// byte, which folding never changes.
bool TrimmedStartsWithMarker(std::string_view trimmed, const SimilarityRules& rules) {
    const std::string& marker = rules.closingMarker;
    if (marker.empty() || trimmed.size() < marker.size() ||
        cp932::ToLowerByte(trimmed[0]) != marker[0])
        return false;
    // A one-byte head folds as that byte alone (a lead byte never folds).
    if (marker.size() == 1)
        return (rules.upper ? trimmed[0] : cp932::ToLowerByte(trimmed[0])) == marker[0];
    std::string head(trimmed.substr(0, marker.size()));
    if (!rules.upper) cp932::ToLowerInPlace(head);
    return head == marker;
}

}  // namespace

LineKeys::LineKeys(const TextLines& lines, const SimilarityRules& rules, const NeedTable& needs)
    : lines_(lines),
      rules_(rules),
      needs_(needs),
      outrightOnly_(!(rules.threshold < 1.0)),
      blockCount_(lines.size() / kBlockLines + 1),
      states_(new BuildOnce[blockCount_]),
      table_(new KeyBlock*[blockCount_]),
      bounds_(std::make_unique_for_overwrite<BlockBound[]>(blockCount_)),
      lowestBuilt_(blockCount_) {
    for (size_t b = 0; b < blockCount_; ++b) table_[b] = nullptr;
}

namespace {

// Mapped rooms of small sides, kept when their keys go: the pairs of a tree
// each take one or two, and mapping, making resident and unmapping them
// afresh were several calls of the system per side.
class KeptRooms {
  public:
    static constexpr size_t kMaxBlocks = 16;

    // A kept room of that many blocks, or nullptr.
    KeyBlock* Take(size_t blocks) {
        if (blocks == 0 || blocks > kMaxBlocks) return nullptr;
        std::lock_guard lock(lock_);
        std::vector<KeyBlock*>& kept = kept_[blocks - 1];
        if (kept.empty()) return nullptr;
        KeyBlock* room = kept.back();
        kept.pop_back();
        keptBlocks_ -= blocks;
        return room;
    }
    // False when there is no room for it: the caller unmaps it.
    bool Keep(KeyBlock* room, size_t blocks) {
        // About 5.5 MB: enough for the sides of the pairs compared at once.
        constexpr size_t kMaxKeptBlocks = 1024;
        if (blocks == 0 || blocks > kMaxBlocks) return false;
        std::lock_guard lock(lock_);
        if (keptBlocks_ + blocks > kMaxKeptBlocks) return false;
        kept_[blocks - 1].push_back(room);
        keptBlocks_ += blocks;
        return true;
    }

  private:
    std::mutex lock_;
    std::vector<KeyBlock*> kept_[kMaxBlocks];  // by their count of blocks
    size_t keptBlocks_ = 0;
};

// Never destroyed: keys may go as the process ends.
KeptRooms& Kept() {
    static KeptRooms* const kept = new KeptRooms;
    return *kept;
}

}  // namespace

LineKeys::~LineKeys() {
    if (!roomMapped_)
        delete[] room_;
    else if (!Kept().Keep(room_, blockCount_))
        platform::UnmapPages(room_, blockCount_ * sizeof(KeyBlock));
}

// Why the buckets bound the count: the greedy walk's matched bytes are pairs
// of equal bytes taken in order on both sides, so no byte value is matched
// more often than the lesser of its counts in the two compared forms, and a
// bucket no more often than the lesser of its two totals. The compared forms
// are the compact forms (SkipSpace) or the folded lines: folding keeps each
// byte in its bucket, and the compact form is the trimmed line less the
// spaces that collapsing removes, which are white bytes; so the trimmed
// line is counted, and those spaces taken off the white bucket. Where the
// forms are the untrimmed lines although SkipSpace is on (a trimmed line
// begins with the marker) that count would be wrong, so such a line is
// marked unbounded, as is one with a bucket over 255.
void LineKeys::Build(std::string_view raw, LineKey& key, ByteBuckets& buckets) const {
    const size_t size = raw.size();
    uint8_t flags = 0;
    if (size < kStrictMinBytes) flags |= LineKey::kShort;
    // Most lines are told apart by their first byte, folded (a lead byte
    // never folds): a marker line begins with the marker's, a closing line
    // with it or '<'.
    const std::string& marker = rules_.closingMarker;
    const char first = size != 0 ? cp932::ToLowerByte(raw[0]) : '\0';
    const bool markerHead = !marker.empty() && first == cp932::ToLowerByte(marker[0]);
    if (markerHead || (size != 0 && first == '<')) {
        if (rules_.StartsWithMarker(raw)) flags |= LineKey::kMarker;
        if (IsClosingLine(raw, rules_)) flags |= LineKey::kClosing;
    }
    std::string_view counted = raw;
    key.lead = key.trail = 0;
    if (rules_.skipSpace) {
        // Indents are runs of spaces: skipped a word at a time.
        size_t from = SkipBytes(raw.data(), 0, size, ' '), last = size;
        while (from < last && IsBlank(raw[from])) ++from;
        while (last > from && IsBlank(raw[last - 1])) --last;
        counted = raw.substr(from, last - from);
        key.lead = static_cast<uint8_t>(std::min<size_t>(from, kUntold));
        key.trail = static_cast<uint8_t>(std::min<size_t>(size - last, kUntold));
        if (TrimmedStartsWithMarker(counted, rules_)) flags |= LineKey::kUnbounded;
    }
    size_t repeats = 0;
    bool fits = true;
    // No count of a form of at most 255 bytes can pass 255: those (nearly
    // all) are counted in bytes.
    if (counted.size() <= 0xFF) {
        repeats = CountSmall(counted, rules_.skipSpace, buckets);
    } else {
        uint32_t counts[kBuckets];
        CountBuckets(counted, counts);
        if (rules_.skipSpace) repeats = SpacesAfterSpace(counted);
        counts[kWhiteBucket] -= static_cast<uint32_t>(repeats);
        for (size_t b = 0; b < kBuckets; ++b) {
            fits &= counts[b] <= 0xFF;
            buckets.count[b] = static_cast<uint8_t>(std::min<uint32_t>(counts[b], 0xFF));
        }
    }
    if (repeats != 0) flags |= LineKey::kCollapses;
    if (!fits) flags |= LineKey::kUnbounded;
    const size_t formSize = counted.size() - repeats;
    key.rawSize = static_cast<uint16_t>(std::min<size_t>(size, 0xFFFF));
    key.formSize = static_cast<uint16_t>(std::min<size_t>(formSize, 0xFFFF));
    // An empty form needs nothing: two empty forms are equal, and a count of
    // 0 against a longer form is judged by that form's need.
    if (outrightOnly_)
        key.need = kNeverNeed;
    else if (formSize == 0 || !fits)
        key.need = 0;
    else
        key.need = static_cast<uint16_t>(std::min<size_t>(needs_(formSize), kNeverNeed - 1));
    key.flags = flags;
}

void LineKeys::Ensure(size_t from, size_t to) const {
    if (from >= to) return;
    for (size_t b = from / kBlockLines, last = (to - 1) / kBlockLines; b <= last; ++b)
        EnsureBlock(b);
}

// On the thread that builds the block (see EnsureBlock).
void LineKeys::BuildBlock(size_t block) const {
    KeyBlock* room = TakeRoom();
    Fill(block, *room, bounds_[block]);
    table_[block] = room;
    size_t lowest = lowestBuilt_.load(std::memory_order_relaxed);
    while (block < lowest && !lowestBuilt_.compare_exchange_weak(lowest, block)) {
    }
}

void LineKeys::Fill(size_t block, KeyBlock& keys, BlockBound& out) const {
    const size_t first = block * kBlockLines;
    const size_t count = std::min(lines_.size() + 1 - first, kBlockLines);
    BlockBound bound{};
    bound.leastNeed = kNeverNeed;
    for (size_t i = 0; i < count; ++i) {
        const size_t line = first + i;
        LineKey key;
        ByteBuckets buckets;
        Build(line < lines_.size() ? lines_[line] : kEndElement, key, buckets);
        StoreAndRaise(buckets, keys.buckets[i], bound.maxima);
        keys.rawSizes[i] = key.rawSize;
        keys.formSizes[i] = key.formSize;
        keys.needs[i] = key.need;
        keys.scanNeeds[i] = (key.flags & KeyBlock::kScanFlags) ? KeyBlock::kFlagged : key.need;
        keys.flags[i] = key.flags;
        keys.leads[i] = key.lead;
        keys.trails[i] = key.trail;
        bound.rawSizes |= uint64_t{1} << (key.rawSize % 64);
        bound.formSizes |= uint64_t{1} << (key.formSize % 64);
        bound.leastNeed = std::min(bound.leastNeed, key.need);
        bound.longestForm = std::max(bound.longestForm, key.formSize);
        bound.anyFlags |= key.flags;
    }
    out = bound;
    // The room past the last line reads as zeros (a scan reads a group of
    // four whole and masks off the lines it does not look at).
    for (size_t i = count; i < kBlockLines; ++i) {
        keys.buckets[i] = ByteBuckets{};
        keys.rawSizes[i] = keys.formSizes[i] = keys.needs[i] = keys.scanNeeds[i] = 0;
        keys.flags[i] = keys.leads[i] = keys.trails[i] = 0;
    }
}

// The room of the whole side is mapped at once (no block is ever built twice
// at a time, so it never runs out) and handed out in order, made resident a
// stretch of blocks at a time ahead of need, in one call: threads that build
// neighbouring blocks at once then seldom fault on the same page table, and
// the address space changes once per side. Blocks given back are taken first,
// the last given back first: their pages are resident and likely cached.
KeyBlock* LineKeys::TakeRoom() const {
    constexpr size_t kFirstStretch = 16, kLongestStretch = 128;
    std::unique_lock lock(roomLock_);
    if (!spare_.empty()) {
        KeyBlock* room = spare_.back();
        spare_.pop_back();
        unmapped_ = std::min(unmapped_, spare_.size());
        return room;
    }
    if (!room_) {
        // A kept room was made resident by the side that had it.
        room_ = Kept().Take(blockCount_);
        if (room_) resident_ = blockCount_;
        if (!room_)
            room_ = static_cast<KeyBlock*>(platform::MapPages(blockCount_ * sizeof(KeyBlock)));
        roomMapped_ = room_ != nullptr;
        if (!room_) room_ = new KeyBlock[blockCount_];
    }
    KeyBlock* room = &room_[used_++];
    const size_t stretch = std::clamp(used_, kFirstStretch, kLongestStretch);
    if (used_ + stretch / 2 <= resident_ || resident_ == blockCount_) return room;
    // Made resident outside the lock: a block taken meanwhile past what is
    // resident faults its pages in as usual.
    const size_t from = std::max(resident_, used_ - 1);
    resident_ = std::min(blockCount_, from + stretch);
    const size_t to = resident_;
    lock.unlock();
    platform::PrefaultForWrite(&room_[from], (to - from) * sizeof(KeyBlock));
    return room;
}

void LineKeys::ReleaseBefore(size_t index) {
    const size_t blocks = std::min(index, lines_.size() + 1) / kBlockLines;
    std::lock_guard lock(roomLock_);
    // Every built block before index, also one a search built again since
    // the last call.
    for (size_t b = lowestBuilt_.load(std::memory_order_relaxed); b < blocks; ++b) {
        if (!states_[b].Built()) continue;
        spare_.push_back(table_[b]);
        table_[b] = nullptr;
        states_[b].Reset();
    }
    if (lowestBuilt_.load(std::memory_order_relaxed) < blocks)
        lowestBuilt_.store(blocks, std::memory_order_relaxed);
    // A long search leaves many blocks spare at once: beyond the room that
    // the next searches take again, their pages go back to the system (the
    // walk's memory then does not keep the longest search's keys), a few
    // calls for runs of neighbouring blocks. Reading such a page again gives
    // zeros, and Fill writes all of a block it takes.
    if (spare_.size() > unmapped_ + kKeptSpare) {
        const auto first = spare_.begin() + static_cast<std::ptrdiff_t>(unmapped_);
        const auto last = spare_.end() - static_cast<std::ptrdiff_t>(kKeptSpare);
        std::sort(first, last);
        for (auto run = first; run != last;) {
            auto end = run + 1;
            while (end != last && *end == *(end - 1) + 1) ++end;
            platform::ReleasePages(*run, static_cast<size_t>(end - run) * sizeof(KeyBlock));
            run = end;
        }
        unmapped_ = spare_.size() - kKeptSpare;
    }
}

unsigned BucketBound(const ByteBuckets& a, const ByteBuckets& b) {
#if defined(__SSE2__)
    const auto* p = reinterpret_cast<const __m128i*>(a.count);
    const auto* q = reinterpret_cast<const __m128i*>(b.count);
    const __m128i zero = _mm_setzero_si128();
    const __m128i sum = _mm_add_epi64(
        _mm_sad_epu8(_mm_min_epu8(_mm_load_si128(p), _mm_load_si128(q)), zero),
        _mm_sad_epu8(_mm_min_epu8(_mm_load_si128(p + 1), _mm_load_si128(q + 1)), zero));
    return static_cast<unsigned>(_mm_cvtsi128_si32(sum) +
                                 _mm_cvtsi128_si32(_mm_unpackhi_epi64(sum, sum)));
#else
    unsigned sum = 0;
    for (size_t i = 0; i < kBuckets; ++i) sum += std::min(a.count[i], b.count[i]);
    return sum;
#endif
}

}  // namespace pelmoraw::similarity
