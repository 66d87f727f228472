// Per-line keys for the look-ahead: a few bytes read from each line once, from
// which most strict probes are ruled out without touching the lines. Every
// test here only rules out pairs the literal rules cannot match; a pair it
// lets through is measured in full.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/build_once.h"
#include "engine/end_element.h"
#include "engine/similarity_measure.h"
#include "engine/similarity_rules.h"
#include "engine/text_lines.h"

namespace pelmoraw::similarity {

// Unequal lines shorter than this never agree in the strict look-ahead.
inline constexpr size_t kStrictMinBytes = 7;

// Byte counts of a line's compared form in 32 buckets. Each bucket holds a
// capital and its small letter together, so the counts of a line and of its
// folded form are the same and no line needs folding to be counted.
inline constexpr size_t kBuckets = 32;
struct alignas(kBuckets) ByteBuckets {
    uint8_t count[kBuckets];
};

struct LineKey {
    enum : uint8_t {
        kClosing = 1,     // a closing line (IsClosingLine)
        kMarker = 2,      // the line itself begins with the closing marker
        kShort = 4,       // shorter than kStrictMinBytes
        kUnbounded = 8,   // the bucket bound does not apply (see Build)
        kCollapses = 16,  // the trimmed line has runs of spaces
    };
    uint16_t rawSize;   // bytes of the line, at most 0xFFFF
    uint16_t formSize;  // bytes of its compared form (meaningful when bounded)
    // The fewest matching bytes a partner whose form is no longer than this
    // one's needs; kNeverNeed when no count is enough.
    uint16_t need;
    uint8_t flags;
    // The white bytes trimming takes off the line's start and end (none
    // without SkipSpace); kUntold for 255 or more.
    uint8_t lead, trail;
};
inline constexpr uint16_t kNeverNeed = 0xFFFF;
inline constexpr uint8_t kUntold = 0xFF;

inline constexpr size_t kBlockLines = 128;

// What holds for every line of a block, so that a search can rule the whole
// block out before it looks at any of its lines (see similarity_scan).
struct BlockBound {
    ByteBuckets maxima;  // each bucket's largest count
    uint64_t rawSizes;   // bit s % 64 set for each line's raw size s
    uint64_t formSizes;  // the same for the compared forms' sizes
    uint16_t leastNeed;
    uint16_t longestForm;
    uint8_t anyFlags;  // every flag that some line has
};

// The keys of kBlockLines lines in a row, field by field (the scan reads a
// few lines' of one field at once); the last block of a side holds fewer.
struct KeyBlock {
    ByteBuckets buckets[kBlockLines];
    uint16_t rawSizes[kBlockLines];
    uint16_t formSizes[kBlockLines];
    uint16_t needs[kBlockLines];
    // The needs as the bucket scan reads them: kFlagged for a line with a
    // flag that may call for a test of its own (kScanFlags), so that its
    // group of four is never passed by on the buckets alone.
    uint16_t scanNeeds[kBlockLines];
    uint8_t flags[kBlockLines];
    uint8_t leads[kBlockLines], trails[kBlockLines];

    static constexpr uint8_t kScanFlags =
        LineKey::kClosing | LineKey::kMarker | LineKey::kShort | LineKey::kUnbounded;
    static constexpr uint16_t kFlagged = 0xFFFF;

    [[nodiscard]] LineKey Key(size_t i) const {
        return {rawSizes[i], formSizes[i], needs[i], flags[i], leads[i], trails[i]};
    }
};

// The keys of one side's lines, built a block at a time when a search first
// reaches it. Index size() stands for the exhausted list's "[EOF]". Blocks are
// built by whichever thread needs them first; others wait for it, so the
// keys may be read from any thread. A block's room comes from blocks given
// back earlier, so a long walk keeps reusing the same few pages.
class LineKeys {
  public:
    LineKeys(const TextLines& lines, const SimilarityRules& rules, const NeedTable& needs);
    ~LineKeys();
    LineKeys(const LineKeys&) = delete;
    LineKeys& operator=(const LineKeys&) = delete;

    // Keys and buckets of one line, computed on the spot (for the fixed side
    // of a search, which is only one line).
    void Build(std::string_view text, LineKey& key, ByteBuckets& buckets) const;

    // Makes sure the keys of block number block are built (index / kBlockLines).
    void EnsureBlock(size_t block) const {
        states_[block].Ensure([&] { BuildBlock(block); });
    }
    // Makes sure the keys of [from, to) are built.
    void Ensure(size_t from, size_t to) const;
    // Only after EnsureBlock or Ensure covered the block.
    [[nodiscard]] const KeyBlock& Block(size_t block) const { return *table_[block]; }
    // The blocks' bounds lie apart from their keys, one after another, so a
    // search that passes many blocks by reads few cache lines.
    [[nodiscard]] const BlockBound& Bound(size_t block) const { return bounds_[block]; }
    [[nodiscard]] LineKey Key(size_t index) const {
        return Block(index / kBlockLines).Key(index % kBlockLines);
    }
    [[nodiscard]] std::string_view Text(size_t index) const {
        return index < lines_.size() ? lines_[index] : kEndElement;
    }
    [[nodiscard]] const SimilarityRules& Rules() const { return rules_; }

    // Gives the keys of the whole blocks before index back, for a caller
    // that searches no line before index any more; their room serves the
    // blocks built next. Only while no other thread reads keys. A block
    // given back reads as not built, so a search that reached it after all
    // would build it again.
    void ReleaseBefore(size_t index);

  private:
    void BuildBlock(size_t block) const;
    void Fill(size_t block, KeyBlock& keys, BlockBound& bound) const;
    KeyBlock* TakeRoom() const;

    const TextLines& lines_;
    const SimilarityRules& rules_;
    const NeedTable& needs_;
    // Only a threshold of 1 or more (or not a number): no count is enough,
    // only lines that are equal once folded or trimmed agree.
    const bool outrightOnly_;
    const size_t blockCount_;
    std::unique_ptr<BuildOnce[]> states_;
    // Set by the thread that builds a block before it marks it built.
    std::unique_ptr<KeyBlock*[]> table_;
    std::unique_ptr<BlockBound[]> bounds_;
    // The lowest block built since the last ReleaseBefore.
    mutable std::atomic<size_t> lowestBuilt_;
    // Room for blocks: one for each block of the side at most, taken on
    // first use and handed out in order; a block's room is in the table,
    // spare, or past used_. Mapped straight from the system where it can be
    // (see MapPages): a block is built on whichever thread reaches it, and
    // heap memory would come from that thread's own arena.
    mutable std::mutex roomLock_;
    mutable std::vector<KeyBlock*> spare_;
    // The spare blocks at the bottom whose pages are not resident (given
    // back).
    mutable size_t unmapped_ = 0;
    mutable KeyBlock* room_ = nullptr;
    mutable bool roomMapped_ = false;
    mutable size_t used_ = 0;
    // Room before this block was made resident at once.
    mutable size_t resident_ = 0;
    // Spare blocks kept resident for the blocks built next.
    static constexpr size_t kKeptSpare = 16;
};

// The upper bound of the greedy count of two lines that their buckets give.
[[nodiscard]] unsigned BucketBound(const ByteBuckets& a, const ByteBuckets& b);

}  // namespace pelmoraw::similarity
