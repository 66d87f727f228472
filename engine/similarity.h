// The line similarity test: when two lines (or windows of lines) agree.
//
// Two forms of the same rules live here. The plain functions take texts and
// are what the rest of the program asks. LineComparer prepares both line
// lists of a pair once (case folding, trimming and space collapsing done per
// line and kept beside it) so the matcher's look-ahead compares prepared
// data; it gives exactly the results of the plain functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compare_options.h"
#include "engine/end_element.h"
#include "engine/text_lines.h"

namespace pelmoraw {

struct SimilarityResult {
    bool match = false;
    double similarity = 0.0;
};

// The options the test reads, converted once (by default from the default
// options).
struct SimilarityRules {
    SimilarityRules() : SimilarityRules(CompareOptions{}) {}
    explicit SimilarityRules(const CompareOptions& options);

    bool upper;      // case is significant
    bool skipSpace;  // trim and collapse white space
    double threshold;
    std::string closingMarker;

    [[nodiscard]] static SimilarityRules From(const CompareOptions& options) {
        return SimilarityRules(options);
    }
    // Does text begin with the closing marker? An empty marker marks nothing.
    [[nodiscard]] bool StartsWithMarker(std::string_view text) const {
        return !closingMarker.empty() && text.starts_with(closingMarker);
    }
};

// A line that closes a block: after case folding it begins with the closing
// marker, "</div>" or "</table>". Leading white space counts, so an indented
// brace is not one.
[[nodiscard]] bool IsClosingLine(std::string_view text, const SimilarityRules& rules);
[[nodiscard]] bool IsClosingLine(std::string_view text, const CompareOptions& options);

// The character-level measure of a new-side text against an old-side text.
[[nodiscard]] SimilarityResult Similarity(std::string_view newText, std::string_view oldText,
                                          const SimilarityRules& rules);
[[nodiscard]] SimilarityResult Similarity(std::string_view newText, std::string_view oldText,
                                          const CompareOptions& options);

// oldFollowing and newFollowing are the list elements after the two texts
// (possibly none). A window above 1 extends each text by the next window - 1
// elements. strict applies the look-ahead rules: unequal lines only agree when
// the new line is not a closing line and both are at least 7 bytes long.
[[nodiscard]] SimilarityResult LinesSimilar(std::string_view oldText, std::string_view newText,
                                            std::span<const std::string_view> oldFollowing,
                                            std::span<const std::string_view> newFollowing,
                                            int window, bool strict, const SimilarityRules& rules);
[[nodiscard]] SimilarityResult LinesSimilar(std::string_view oldText, std::string_view newText,
                                            std::span<const std::string_view> oldFollowing,
                                            std::span<const std::string_view> newFollowing,
                                            int window, bool strict, const CompareOptions& options);

// Whether a caller reads the similarity of a pair that does not match. The
// matcher never does, which lets a probe stop as soon as a match is ruled out.
enum class SimilarityValue {
    Always,
    // When match is false the similarity is kNotComputed (or the true value).
    OnlyOnMatch,
};
inline constexpr double kNotComputed = -1.0;

// The lines of one pair, prepared once for many comparisons. Index size() of
// either side stands for the literal "[EOF]" of an exhausted list, with no
// element after it.
class LineComparer {
  public:
    LineComparer(const TextLines& oldLines, const TextLines& newLines,
                 const CompareOptions& options);
    LineComparer(const TextLines& oldLines, const TextLines& newLines, SimilarityRules rules);
    LineComparer(const LineComparer&) = delete;
    LineComparer& operator=(const LineComparer&) = delete;

    enum Side { Old = 0, New = 1 };

    // LinesSimilar of old element oldIndex against new element newIndex.
    [[nodiscard]] SimilarityResult Compare(size_t oldIndex, size_t newIndex, int window,
                                           bool strict,
                                           SimilarityValue value = SimilarityValue::Always);

    [[nodiscard]] size_t Size(Side side) const { return lines_[side]->size(); }
    [[nodiscard]] std::string_view Text(Side side, size_t index) const {
        return index < lines_[side]->size() ? (*lines_[side])[index] : kExhausted;
    }
    // Read from the line itself: most lines are told apart by their first byte.
    [[nodiscard]] bool IsClosing(Side side, size_t index) const {
        return IsClosingLine(Text(side, index), rules_);
    }
    [[nodiscard]] bool StartsWithMarker(Side side, size_t index) const {
        return rules_.StartsWithMarker(Text(side, index));
    }
    [[nodiscard]] const SimilarityRules& Rules() const { return rules_; }

    static constexpr std::string_view kExhausted = kEndElement;

  private:
    enum : uint8_t {
        kTrimmedMarker = 1,  // the folded, trimmed line begins with the closing marker
        kFolds = 4,          // folding changes the line
        kHighBytes = 8,      // the line has bytes of 0x80 and above
        kHuge = 16           // compactSize does not hold the size; only Forms has it
    };
    // Most lines are only ever compared with a byte-equal partner, which
    // needs no prepared form, and most look-ahead candidates are ruled out by
    // their length alone. So a line is prepared in two stages, each when
    // first needed: sizes and flags, read from the line in one pass; then the
    // folded and compact bytes, which the walk compares. Entries have no
    // member initialisers and are allocated uninitialised, so the pages of
    // lines never prepared are never touched.
    struct Sizes {
        uint32_t compactSize;
        uint8_t flags;
    };
    struct Forms {
        const char* folded;   // case-folded line (the line itself when nothing folds)
        const char* compact;  // folded, trimmed and space-collapsed
        size_t compactSize;
    };
    enum : uint8_t { kNotPrepared = 0, kSized = 1, kFormed = 2 };

    const Sizes& Sized(Side side, size_t index) {
        if (ready_[side][index] == kNotPrepared) Size(side, index);
        return sizes_[side][index];
    }
    const Forms& Formed(Side side, size_t index) {
        if (ready_[side][index] != kFormed) Form(side, index);
        return forms_[side][index];
    }
    void Size(Side side, size_t index);
    [[nodiscard]] bool ShorterRejects(size_t shorterSize, Side longerSide, size_t longerIndex);
    void Form(Side side, size_t index);
    [[nodiscard]] SimilarityResult CompareWindows(size_t oldIndex, size_t newIndex, int window,
                                                  SimilarityValue value);

    SimilarityRules rules_;
    const TextLines* lines_[2];
    std::unique_ptr<Sizes[]> sizes_[2];
    std::unique_ptr<Forms[]> forms_[2];
    std::vector<uint8_t> ready_[2];
    // Folded and compact forms that differ from their line. Reserved to the
    // largest size they can reach, so the pointers above stay valid.
    std::string arena_[2];
    // Window texts, reused between calls.
    std::string windowOld_, windowNew_, scratchOld_, scratchNew_;
    // The smallest matching count for each size up to a limit, 0 until known.
    std::vector<uint32_t> needCache_ = std::vector<uint32_t>(4096, 0);
};

}  // namespace pelmoraw
