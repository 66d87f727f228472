// Line classes against the literal rules: two lines share a class exactly
// when the walk would show them as a same row (a match with similarity 1.0,
// or equal bytes), under every case and white-space setting.
#include "engine/line_classes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "similarity_reference.h"

namespace pelmoraw {
namespace {

// Lines that often differ only in case, white space or a closing head.
std::vector<std::string> Lines(std::mt19937& rng, int count) {
    static const char* const kPieces[] = {
        "a",  "A", "b",        " ",        "  ",       "\t", "}",  "};", "x = 1;", "X = 1;",
        "\r", "{", "\x83\x41", "\x82\x60", "\x82\x81", "</", "Ab", "aB", "    ",   "}}"};
    std::vector<std::string> v;
    for (int i = 0; i < count; ++i) {
        std::string s;
        const int parts = static_cast<int>(rng() % 5);
        for (int k = 0; k < parts; ++k) s += kPieces[rng() % std::size(kPieces)];
        v.push_back(s);
    }
    return v;
}

TEST(LineClassesTest, ShareAClassExactlyWhenTheWalkShowsASameRow) {
    std::mt19937 rng(3);
    const char* const markers[] = {"}", "</", ""};
    for (int round = 0; round < 60; ++round) {
        SimilarityRules rules;
        rules.upper = rng() % 2 == 1;
        rules.skipSpace = rng() % 2 == 1;
        rules.closingMarker = markers[rng() % std::size(markers)];
        const std::vector<std::string> oldLines = Lines(rng, 40), newLines = Lines(rng, 40);
        const std::vector<std::string_view> o(oldLines.begin(), oldLines.end()),
            n(newLines.begin(), newLines.end());
        const LineClasses classes = ClassifyLines(o, n, rules);
        ASSERT_EQ(classes.oldClasses.size(), o.size());
        ASSERT_EQ(classes.newClasses.size(), n.size());
        for (size_t i = 0; i < o.size(); ++i) {
            for (size_t j = 0; j < n.size(); ++j) {
                const SimilarityResult ref =
                    reference::LinesSimilar(oldLines[i], newLines[j], oldLines, i + 1, newLines,
                                            j + 1, kSingleLineWindow, Strictness::NotStrict, rules);
                const bool same =
                    (ref.match && ref.similarity == 1.0) || oldLines[i] == newLines[j];
                ASSERT_EQ(classes.oldClasses[i] == classes.newClasses[j], same)
                    << "old [" << oldLines[i] << "] new [" << newLines[j] << "] upper "
                    << rules.upper << " skip " << rules.skipSpace << " marker ["
                    << rules.closingMarker << "]";
                ASSERT_LT(classes.newClasses[j], classes.count);
            }
        }
    }
}

}  // namespace
}  // namespace pelmoraw
