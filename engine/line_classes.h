// Lines as integer classes for an alignment: two lines share a class exactly
// when the walk would show them as a same row, so the alignment compares
// integers, not bytes. Each line's compared form is made and hashed once.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/similarity_measure.h"
#include "engine/similarity_rules.h"

namespace pelmoraw {

// What two lines must share to make a same row.
//
// A same row is a pair whose similarity is 1.0 or whose bytes are equal.
// Two lines that both begin with the closing marker agree by the marker
// rule at 0.9, so they are the same only byte for byte (Marker). Otherwise
// the measure stops at 1.0 when the folded texts are equal or, with white
// space skipped and neither trimmed text beginning with the marker, when
// the trimmed, collapsed texts are (Compact); any other score of 1.0 needs
// equal texts. A line beginning with the marker never shares a form with
// one that does not: folding changes letters only, and the marker holds
// none.
struct ComparedForm {
    enum class Kind : uint8_t { Marker, Compact, Folded };
    Kind kind;
    // A view into the line or into the buffers.
    std::string_view bytes;
};
[[nodiscard]] ComparedForm FormOf(std::string_view line, const SimilarityRules& rules,
                                  similarity::FormBuffers& buffers);

struct LineClasses {
    std::vector<uint32_t> oldClasses, newClasses;
    uint32_t count = 0;  // classes are 0 to count - 1
};
// The classes of both sides' lines, numbered as they first appear.
[[nodiscard]] LineClasses ClassifyLines(std::span<const std::string_view> oldLines,
                                        std::span<const std::string_view> newLines,
                                        const SimilarityRules& rules);

}  // namespace pelmoraw
