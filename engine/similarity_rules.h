// What the similarity test reads and gives: its options, its result, and the
// closing-line test that both the measure and the look-ahead use.
#pragma once

#include <string>
#include <string_view>

#include "engine/compare_options.h"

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

// Whether a caller reads the similarity of a pair that does not match. The
// matcher never does, which lets a probe stop as soon as a match is ruled out.
enum class SimilarityValue {
    Always,
    // When match is false the similarity is kNotComputed (or the true value).
    OnlyOnMatch,
};
inline constexpr double kNotComputed = -1.0;

}  // namespace pelmoraw
