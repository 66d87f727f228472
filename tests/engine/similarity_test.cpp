#include "engine/similarity.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "similarity_reference.h"
#include "support/lines_of.h"

namespace pelmoraw {
namespace {

SimilarityRules Rules(bool upper = false, bool skipSpace = true) {
    SimilarityRules r;
    r.upper = upper;
    r.skipSpace = skipSpace;
    return r;
}

struct SimilarityCase {
    const char* name;
    std::string newText, oldText;
    bool upper, skipSpace;
    bool match;
    double similarity;
};

TEST(SimilarityTest, MeasureCases) {
    const SimilarityCase cases[] = {
        {"two empty lines", "", "", false, true, true, 1.0},
        {"empty against spaces, skipping", "", "   ", false, true, true, 1.0},
        {"empty against spaces, not skipping", "", "   ", false, false, false, 0.0},
        {"one byte differs", "abcd", "abxd", false, true, false, 0.75},
        {"case folded", "foo", "Foo", false, true, true, 1.0},
        {"case kept", "foo", "Foo", true, true, false, 2.0 / 3.0},
        {"trimmed forms both start with the marker", "}", "    }", false, true, false, 0.2},
        {"runs of spaces collapse", "a b  c", "a  b c", false, true, true, 1.0},
        {"tabs are not collapsed", "a\t\tb", "a\tb", false, true, false, 0.75},
        {"leading and trailing white space", "\tint x;\r", "int x;", false, true, true, 1.0},
        {"nothing alike", "abc", "xyz", false, true, false, 0.0},
        {"double-byte bytes count", "\x82\xA0\x82\xA2", "\x82\xA0\x82\xA4", false, true, false,
         0.75},
    };
    for (const SimilarityCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SimilarityResult r = Similarity(c.newText, c.oldText, Rules(c.upper, c.skipSpace));
        EXPECT_EQ(r.match, c.match);
        EXPECT_DOUBLE_EQ(r.similarity, c.similarity);
    }
}

struct LinesCase {
    const char* name;
    std::string oldText, newText;
    bool strict;
    bool match;
    double similarity;
};

TEST(SimilarityTest, LinesSimilarCases) {
    const LinesCase cases[] = {
        {"closing marker pair", "}", "};", false, true, 0.9},
        {"closing marker pair, strict", "}", "};", true, true, 0.9},
        {"indented brace is no marker pair", "    }", "}", false, false, 0.2},
        {"strict: short lines must be equal", "abcdef", "abcdeg", true, false, 5.0 / 6.0},
        {"not strict: short lines may differ", "abcdef", "abcdeg", false, true, 5.0 / 6.0},
        {"strict: long enough", "abcdefgh", "abcdefgX", true, true, 7.0 / 8.0},
        {"strict: closing new line must be equal", "</table>", "</TABLE>", true, false, 1.0},
        {"direct test: closing lines differing in case", "</table>", "</TABLE>", false, true, 1.0},
        {"strict: equal short lines", "ab", "ab", true, true, 1.0},
    };
    const SimilarityRules rules = Rules();
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SimilarityResult r = LinesSimilar(c.oldText, c.newText, {}, {}, 1, c.strict, rules);
        EXPECT_EQ(r.match, c.match);
        EXPECT_DOUBLE_EQ(r.similarity, c.similarity);
    }
}

TEST(SimilarityTest, WindowJoinsFollowingLinesAndStopsAtListEnd) {
    const SimilarityRules rules = Rules();
    // Old window "abcdefgh" + "1234" + "[EOF]", new window "abcdefgX" + "1234" + "[EOF]".
    const std::vector<std::string_view> oldAfter{"1234", "[EOF]"}, newAfter{"1234", "[EOF]"};
    SimilarityResult r = LinesSimilar("abcdefgh", "abcdefgX", oldAfter, newAfter, 8, false, rules);
    EXPECT_TRUE(r.match);
    EXPECT_DOUBLE_EQ(r.similarity, 16.0 / 17.0);
    // The window's text is trimmed only at its ends and collapsed across joins.
    const std::vector<std::string_view> spaced{" b "};
    r = LinesSimilar("a ", "a b", spaced, {}, 2, false, rules);
    EXPECT_DOUBLE_EQ(r.similarity, reference::Similarity("a b", "a  b ", rules).similarity);
    EXPECT_TRUE(r.match);
}

TEST(SimilarityTest, ClosingLines) {
    const SimilarityRules rules = Rules();
    struct {
        const char* text;
        bool closing;
    } cases[] = {{"}", true},      {"};", true},     {"    }", false},
                 {"</DIV>", true}, {"</div", false}, {"</Table> x", true},
                 {"", false},      {"{", false},     {"</tab", false}};
    for (const auto& c : cases) EXPECT_EQ(IsClosingLine(c.text, rules), c.closing) << c.text;
    // The marker is sought in the folded text.
    SimilarityRules basic = rules;
    basic.closingMarker = "end";
    EXPECT_TRUE(IsClosingLine("END IF", basic));
    EXPECT_FALSE(IsClosingLine(" END IF", basic));
}

// --- The prepared comparer against the literal rules ------------------------

class LineMaker {
  public:
    explicit LineMaker(uint32_t seed) : rng_(seed) {}

    std::string Line() {
        static const char* const pieces[] = {
            "a",    "b", "c",   "A",        "B",        " ",        "  ",       "\t",
            "}",    ";", "x",   "</div>",   "</TABLE>", "\x83\x41", "\x82\xA0", "\x81\x5B",
            "\x82", "Q", "int", "return 0", "\x83\x81", "  }",      "\r",       "{"};
        const int parts = Pick(12);
        std::string s;
        for (int i = 0; i < parts; ++i) s += pieces[Pick(std::size(pieces))];
        return s;
    }
    // A copy with a few bytes changed, inserted or removed.
    std::string Mutate(std::string s) {
        const int edits = 1 + Pick(3);
        for (int e = 0; e < edits; ++e) {
            const int kind = Pick(3);
            const size_t at = s.empty() ? 0 : static_cast<size_t>(Pick(static_cast<int>(s.size())));
            const char c = "aZ }\x82 "[Pick(6)];
            if (kind == 0 && !s.empty())
                s[at] = c;
            else if (kind == 1)
                s.insert(s.begin() + static_cast<long>(at), c);
            else if (!s.empty())
                s.erase(at, 1);
        }
        return s;
    }
    std::vector<std::string> Lines(int n) {
        std::vector<std::string> v;
        for (int i = 0; i < n; ++i)
            v.push_back(Pick(3) == 0 && !v.empty() ? Mutate(v[Pick(i)]) : Line());
        v.push_back("[EOF]");
        return v;
    }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    int Pick(size_t n) { return Pick(static_cast<int>(n)); }

  private:
    std::mt19937 rng_;
};

SimilarityRules RandomRules(LineMaker& maker) {
    SimilarityRules r;
    r.upper = maker.Pick(2) == 1;
    r.skipSpace = maker.Pick(4) != 0;
    const double thresholds[] = {0.75, 0.75, 0.5, 0.0, 0.9, 1.0};
    r.threshold = thresholds[maker.Pick(std::size(thresholds))];
    const char* markers[] = {"}", "}", "", "</"};
    r.closingMarker = markers[maker.Pick(std::size(markers))];
    return r;
}

TEST(SimilarityDifferentialTest, MeasureMatchesLiteralRules) {
    LineMaker maker(20240611);
    for (int i = 0; i < 20000; ++i) {
        const SimilarityRules rules = RandomRules(maker);
        const std::string o = maker.Line();
        const std::string n = maker.Pick(2) ? maker.Mutate(o) : maker.Line();
        const SimilarityResult fast = Similarity(n, o, rules);
        const SimilarityResult ref = reference::Similarity(n, o, rules);
        ASSERT_EQ(fast.match, ref.match) << "new [" << n << "] old [" << o << "]";
        ASSERT_EQ(fast.similarity, ref.similarity) << "new [" << n << "] old [" << o << "]";
        ASSERT_EQ(IsClosingLine(n, rules), reference::IsClosingLine(n, rules)) << n;
    }
}

TEST(SimilarityDifferentialTest, PreparedComparerMatchesLiteralRules) {
    LineMaker maker(7);
    for (int round = 0; round < 60; ++round) {
        const SimilarityRules rules = RandomRules(maker);
        const std::vector<std::string> oldLines = maker.Lines(1 + maker.Pick(25));
        std::vector<std::string> newLines;
        for (size_t i = 0; i + 1 < oldLines.size(); ++i) {
            const int k = maker.Pick(4);
            if (k == 0) newLines.push_back(maker.Mutate(oldLines[i]));
            if (k == 1) newLines.push_back(maker.Line());
            if (k != 3) newLines.push_back(oldLines[i]);
        }
        newLines.push_back("[EOF]");
        const TextLines oldList = testing::LinesOf(oldLines), newList = testing::LinesOf(newLines);
        LineComparer cmp(oldList, newList, rules);
        const int windows[] = {1, 0, 2, 3, 8};
        for (size_t oi = 0; oi <= oldLines.size(); ++oi) {
            for (size_t ni = 0; ni <= newLines.size(); ++ni) {
                const std::string ot(cmp.Text(LineComparer::Old, oi));
                const std::string nt(cmp.Text(LineComparer::New, ni));
                const size_t oAfter = std::min(oi + 1, oldLines.size());
                const size_t nAfter = std::min(ni + 1, newLines.size());
                ASSERT_EQ(cmp.IsClosing(LineComparer::New, ni),
                          reference::IsClosingLine(nt, rules));
                for (int w : windows) {
                    for (bool strict : {false, true}) {
                        const SimilarityResult ref = reference::LinesSimilar(
                            ot, nt, oldLines, oAfter, newLines, nAfter, w, strict, rules);
                        const SimilarityResult all = cmp.Compare(oi, ni, w, strict);
                        const SimilarityResult some =
                            cmp.Compare(oi, ni, w, strict, SimilarityValue::OnlyOnMatch);
                        SCOPED_TRACE("old [" + ot + "] new [" + nt + "] window " +
                                     std::to_string(w) + (strict ? " strict" : ""));
                        ASSERT_EQ(all.match, ref.match);
                        ASSERT_EQ(all.similarity, ref.similarity);
                        ASSERT_EQ(some.match, ref.match);
                        if (some.match) {
                            ASSERT_EQ(some.similarity, ref.similarity);
                        }
                        // The plain text form agrees as well.
                        const std::span<const std::string_view> of = oldList.From(oAfter);
                        const std::span<const std::string_view> nf = newList.From(nAfter);
                        const SimilarityResult plain =
                            LinesSimilar(ot, nt, of, nf, w, strict, rules);
                        ASSERT_EQ(plain.match, ref.match);
                        ASSERT_EQ(plain.similarity, ref.similarity);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace pelmoraw
