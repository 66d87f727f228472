// Plain, literal forms of the similarity test and the line matcher, written
// straight from the rules with no shortcut. The engine's prepared and pruned
// forms are checked against them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/line_matcher.h"
#include "engine/similarity.h"

namespace pelmoraw::reference {

bool IsClosingLine(const std::string& text, const SimilarityRules& rules);
SimilarityResult Similarity(std::string n, std::string o, const SimilarityRules& rules);
// oldAfter/newAfter: index of the element after each text in its list.
SimilarityResult LinesSimilar(const std::string& oldText, const std::string& newText,
                              const std::vector<std::string>& oldLines, size_t oldAfter,
                              const std::vector<std::string>& newLines, size_t newAfter, int window,
                              Strictness strictness, const SimilarityRules& rules);

struct Row {
    char kind;
    std::string text;
    bool operator==(const Row&) const = default;
};
struct MatchResult {
    std::vector<Row> rows;
    MatchCounters counters;
    int64_t returned = 0;
};
// The matcher exactly as the rules read ("[EOF]" recognised by its text, both
// searches run in full, one after the other).
MatchResult MatchLines(const std::vector<std::string>& oldLines,
                       const std::vector<std::string>& newLines, const CompareOptions& options);

}  // namespace pelmoraw::reference
