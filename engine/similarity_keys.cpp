#include "engine/similarity_keys.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/end_element.h"
#include "engine/text_scan.h"
#include "platform/codepage932.h"
#include "platform/page_memory.h"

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

// The bucket counts of a line. Two sets of counters, so that runs of one
// bucket do not wait on each other's increments.
template <class T>
void CountBuckets(std::string_view raw, T (&even)[kBuckets], T (&odd)[kBuckets]) {
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    const size_t size = raw.size();
    size_t i = 0;
    for (; i + 2 <= size; i += 2) {
        ++even[kBucketOf[p[i]]];
        ++odd[kBucketOf[p[i + 1]]];
    }
    if (i < size) ++even[kBucketOf[p[i]]];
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
      rawSizes_(new uint16_t[lines.size() + 1]),
      formSizes_(new uint16_t[lines.size() + 1]),
      buckets_(new ByteBuckets[lines.size() + 1]),
      lineNeeds_(new uint16_t[lines.size() + 1]),
      scanNeeds_(new uint16_t[lines.size() + 1]),
      lineFlags_(new uint8_t[lines.size() + 1]),
      blockCount_(lines.size() / kBlockLines + 1) {
    blocks_.reset(new std::atomic<uint8_t>[blockCount_]);
    for (size_t b = 0; b < blockCount_; ++b) blocks_[b].store(kEmpty, std::memory_order_relaxed);
}

// Why the buckets bound the count: the greedy walk's matched bytes are pairs
// of equal bytes taken in order on both sides, so no byte value is matched
// more often than the lesser of its counts in the two compared forms, and a
// bucket no more often than the lesser of its two totals. The compared forms
// are the compact forms (SkipSpace) or the folded lines: folding keeps each
// byte in its bucket, trimming and collapsing remove only white bytes, whose
// count here is that of the compact form. Where the forms are the untrimmed
// lines although SkipSpace is on (a trimmed line begins with the marker) the
// white count would be wrong, so such a line is marked unbounded, as is one
// with a bucket over 255.
void LineKeys::Build(std::string_view raw, LineKey& key, ByteBuckets& buckets) const {
    const size_t size = raw.size();
    // No count of a line of at most 255 bytes can pass 255: those (nearly
    // all) are counted in bytes.
    const bool small = size <= 0xFF;
    uint32_t counts[kBuckets];
    if (small) {
        uint8_t even[kBuckets] = {}, odd[kBuckets] = {};
        CountBuckets(raw, even, odd);
        for (size_t b = 0; b < kBuckets; ++b)
            buckets.count[b] = static_cast<uint8_t>(even[b] + odd[b]);
    } else {
        uint32_t even[kBuckets] = {}, odd[kBuckets] = {};
        CountBuckets(raw, even, odd);
        for (size_t b = 0; b < kBuckets; ++b) counts[b] = even[b] + odd[b];
    }

    uint8_t flags = 0;
    if (size < kStrictMinBytes) flags |= LineKey::kShort;
    if (rules_.StartsWithMarker(raw)) flags |= LineKey::kMarker;
    if (IsClosingLine(raw, rules_)) flags |= LineKey::kClosing;
    size_t formSize = size;
    if (rules_.skipSpace) {
        // Indents are runs of spaces: skipped a word at a time.
        size_t first = SkipByteWords(raw.data(), 0, size, ' '), last = size;
        while (first < last && IsBlank(raw[first])) ++first;
        while (last > first && IsBlank(raw[last - 1])) --last;
        const std::string_view trimmed = raw.substr(first, last - first);
        const size_t repeats = SpacesAfterSpace(trimmed);
        if (repeats != 0) flags |= LineKey::kCollapses;
        formSize = trimmed.size() - repeats;
        const size_t removed = first + (size - last) + repeats;
        if (small)
            buckets.count[kWhiteBucket] =
                static_cast<uint8_t>(buckets.count[kWhiteBucket] - removed);
        else
            counts[kWhiteBucket] -= static_cast<uint32_t>(removed);
        if (TrimmedStartsWithMarker(trimmed, rules_)) flags |= LineKey::kUnbounded;
    }
    bool fits = true;
    if (!small) {
        for (size_t b = 0; b < kBuckets; ++b) {
            fits &= counts[b] <= 0xFF;
            buckets.count[b] = static_cast<uint8_t>(std::min<uint32_t>(counts[b], 0xFF));
        }
    }
    if (!fits) flags |= LineKey::kUnbounded;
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
    key.spare = 0;
}

std::string_view LineKeys::Text(size_t index) const {
    return index < lines_.size() ? lines_[index] : kEndElement;
}

void LineKeys::Ensure(size_t from, size_t to) const {
    if (from >= to) return;
    for (size_t b = from / kBlockLines, last = (to - 1) / kBlockLines; b <= last; ++b)
        if (blocks_[b].load(std::memory_order_acquire) != kBuilt) BuildBlock(b);
}

void LineKeys::BuildBlock(size_t block) const {
    std::atomic<uint8_t>& state = blocks_[block];
    uint8_t s = state.load(std::memory_order_acquire);
    while (s != kBuilt) {
        if (s == kEmpty && state.compare_exchange_strong(s, kBuilding, std::memory_order_acquire)) {
            const size_t count = lines_.size() + 1;
            const size_t end = std::min(count, (block + 1) * kBlockLines);
            for (size_t i = block * kBlockLines; i < end; ++i) {
                LineKey key;
                Build(i < lines_.size() ? lines_[i] : kEndElement, key, buckets_[i]);
                rawSizes_[i] = key.rawSize;
                formSizes_[i] = key.formSize;
                lineNeeds_[i] = key.need;
                scanNeeds_[i] = (key.flags & kScanFlags) ? kFlagged : key.need;
                lineFlags_[i] = key.flags;
            }
            state.store(kBuilt, std::memory_order_release);
            state.notify_all();
            return;
        }
        if (s == kBuilding) {
            state.wait(kBuilding, std::memory_order_acquire);
            s = state.load(std::memory_order_acquire);
        }
    }
}

namespace {

template <class T>
void ReleaseFirst(const std::unique_ptr<T[]>& array, size_t count) {
    // From the array's start each time: a page an earlier call kept because
    // it also held keys still in use may be whole now.
    platform::ReleasePages(array.get(), count * sizeof(T));
}

}  // namespace

void LineKeys::ReleaseBefore(size_t index) {
    const size_t count = lines_.size() + 1;
    const size_t blocks = std::min(index, count) / kBlockLines;
    if (blocks == 0) return;
    // Every block before index, also one a search built again since the
    // last call: its pages go back with the rest.
    for (size_t b = 0; b < blocks; ++b) blocks_[b].store(kEmpty, std::memory_order_release);
    const size_t lines = blocks * kBlockLines;
    ReleaseFirst(rawSizes_, lines);
    ReleaseFirst(formSizes_, lines);
    ReleaseFirst(buckets_, lines);
    ReleaseFirst(lineNeeds_, lines);
    ReleaseFirst(scanNeeds_, lines);
    ReleaseFirst(lineFlags_, lines);
}

unsigned BucketBound(const ByteBuckets& a, const ByteBuckets& b) {
    unsigned sum = 0;
    for (size_t i = 0; i < kBuckets; ++i) sum += std::min(a.count[i], b.count[i]);
    return sum;
}

}  // namespace pelmoraw::similarity
