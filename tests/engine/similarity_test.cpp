/*
 * Holds the engine's line comparison to fixed answers and to the plain forms in the reference
 * namespace. Small tables pin down single scores and vetoes; after them LineMaker and RandomRules
 * produce lines and settings from fixed seeds, and the results of LineComparer must equal the
 * reference exactly. The later tests turn to the look-ahead: the keys counted for a line, the
 * lines that NextCandidate passes by, which must be ones the strict single-line test rejects, and
 * keys that were released and built again. A line offered as a candidate is free to fail that
 * test.
 */
#include "engine/similarity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "block_lines.h"
#include "engine/similarity_keys.h"
#include "similarity_reference.h"
#include "support/lines_of.h"

namespace pelmoraw {
namespace {

constexpr Strictness kNotStrict = Strictness::NotStrict;
constexpr Strictness kStrict = Strictness::Strict;

// The fields not named here, threshold and closingMarker among them, keep the defaults of
// SimilarityRules, so the expected values of the tables rest on those defaults.
SimilarityRules Rules(bool upper = false, bool skipSpace = true) {
    SimilarityRules r;
    r.upper = upper;
    r.skipSpace = skipSpace;
    return r;
}

// LinesSimilar of two texts as the comparer answers it, each text first in
// its own list and followed by the given lines.
SimilarityResult CompareTexts(const std::string& oldText, const std::string& newText,
                              const SimilarityRules& rules, int window = kSingleLineWindow,
                              Strictness strictness = kNotStrict,
                              std::vector<std::string> oldAfter = {},
                              std::vector<std::string> newAfter = {}) {
    // The vectors are taken by value, so putting the text at the front changes only the copies.
    // Both texts then stand at index 0 of their lists, the place Compare is asked about.
    oldAfter.insert(oldAfter.begin(), oldText);
    newAfter.insert(newAfter.begin(), newText);
    const TextLines oldList = testing::LinesOf(oldAfter), newList = testing::LinesOf(newAfter);
    LineComparer cmp(oldList, newList, rules);
    return cmp.Compare(0, 0, window, strictness);
}

// Here the new text comes before the old one, the other way round from LinesCase and from
// CompareTexts; reference::Similarity also takes the new text first.
struct SimilarityCase {
    const char* name;
    std::string newText, oldText;
    bool upper, skipSpace;
    bool match;
    double similarity;
};

// The expected score is the number of paired bytes over the length of the longer compared form.
// "a\t\tb" against "a\tb" pairs 3 of 4 bytes and gets 0.75, which does not match because the score
// has to exceed the threshold. With case kept, "foo" and "Foo" share 2 of 3.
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
        {"a trail byte is not folded", "\x83\x41", "\x83\x61", false, true, false, 0.5},
    };
    for (const SimilarityCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SimilarityRules rules = Rules(c.upper, c.skipSpace);
        const SimilarityResult r = CompareTexts(c.oldText, c.newText, rules);
        EXPECT_EQ(r.match, c.match);
        EXPECT_DOUBLE_EQ(r.similarity, c.similarity);
        // Running the table through the reference as well ties it to the fixed answers; without
        // that, the random tests would only show that two forms agree.
        const SimilarityResult ref = reference::Similarity(c.newText, c.oldText, rules);
        EXPECT_EQ(ref.match, c.match);
        EXPECT_DOUBLE_EQ(ref.similarity, c.similarity);
    }
}

// match and similarity are judged apart, since a strict veto clears the match and leaves the
// score: "</table>" and "</TABLE>" are rejected with 1.0.
struct LinesCase {
    const char* name;
    std::string oldText, newText;
    Strictness strictness;
    bool match;
    double similarity;
};

// "abcdef" and "abcdeg" share 5 of 6 bytes, about 0.83 and over the threshold, but strict mode
// also wants at least 7 bytes in each of two differing lines. "abcdefgh" and "abcdefgX" have 8 and
// pass with 7 of 8.
TEST(SimilarityTest, LinesSimilarCases) {
    const LinesCase cases[] = {
        {"closing marker pair", "}", "};", kNotStrict, true, 0.9},
        {"closing marker pair, strict", "}", "};", kStrict, true, 0.9},
        {"indented brace is no marker pair", "    }", "}", kNotStrict, false, 0.2},
        {"strict: short lines must be equal", "abcdef", "abcdeg", kStrict, false, 5.0 / 6.0},
        {"not strict: short lines may differ", "abcdef", "abcdeg", kNotStrict, true, 5.0 / 6.0},
        {"strict: long enough", "abcdefgh", "abcdefgX", kStrict, true, 7.0 / 8.0},
        {"strict: closing new line must be equal", "</table>", "</TABLE>", kStrict, false, 1.0},
        {"direct test: closing lines differing in case", "</table>", "</TABLE>", kNotStrict, true,
         1.0},
        {"strict: equal short lines", "ab", "ab", kStrict, true, 1.0},
    };
    const SimilarityRules rules = Rules();
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SimilarityResult r =
            CompareTexts(c.oldText, c.newText, rules, kSingleLineWindow, c.strictness);
        EXPECT_EQ(r.match, c.match);
        EXPECT_DOUBLE_EQ(r.similarity, c.similarity);
    }
}

TEST(SimilarityTest, WindowJoinsFollowingLinesAndStopsAtListEnd) {
    const SimilarityRules rules = Rules();
    // Old window "abcdefgh" + "1234" + "[EOF]", new window "abcdefgX" + "1234" + "[EOF]".
    for (int window : {8, LineComparer::kBuiltWindowLines + 1}) {
        SCOPED_TRACE(window);
        // Joined, each window has 8 + 4 + 5 = 17 bytes and only the eighth differs. Both window
        // lengths are expected to take in the three lines of a list, so they must give the same
        // answer.
        SimilarityResult r = CompareTexts("abcdefgh", "abcdefgX", rules, window, kNotStrict,
                                          {"1234", "[EOF]"}, {"1234", "[EOF]"});
        EXPECT_TRUE(r.match);
        EXPECT_DOUBLE_EQ(r.similarity, 16.0 / 17.0);
        // The window's text is trimmed only at its ends and collapsed across joins.
        r = CompareTexts("a ", "a b", rules, window, kNotStrict, {" b "});
        // The old lines join to "a  b ", which is trimmed and collapsed to "a b". The new list has
        // no following line, so its window is "a b" alone and the score is 1.
        EXPECT_DOUBLE_EQ(r.similarity, reference::Similarity("a b", "a  b ", rules).similarity);
        EXPECT_TRUE(r.match);
    }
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

// --- The comparer against the literal rules ---------------------------------

class LineMaker {
  public:
    // longRuns: now and then a line of hundreds of bytes.
    explicit LineMaker(uint32_t seed, bool longRuns = false) : rng_(seed), longRuns_(longRuns) {}
    // Lines of at least this many pieces from now on (long lines whose
    // forms span two machine words).
    void SetMinParts(int parts) { minParts_ = parts; }

    // Strings pieces together at random rather than single bytes, so that the combinations the
    // rules care about turn up often. With no minimum set, 0 to 11 pieces are used and a line can
    // come out empty.
    std::string Line() {
        // Besides ordinary pieces: a lead byte with its trail a capital
        // letter (not folded), a lone lead byte (at a line's end it would
        // take the next line's first byte in a window), long runs that
        // overflow a byte count, and marker heads after white space.
        static const std::string pieces[] = {
            "a",    "b",    "c",   "A",        "B",        " ",        "  ",       "\t",
            "}",    ";",    "x",   "</div>",   "</TABLE>", "\x83\x41", "\x82\xA0", "\x81\x5B",
            "\x82", "Q",    "int", "return 0", "\x83\x81", "  }",      "\r",       "{",
            "\x81", "    ", "Ab",  "aB",       "}}",       "\x82Z"};
        static const std::string longRuns[] = {std::string(300, 'a'), std::string(300, ' '),
                                               std::string(140, '\x82') + "A"};
        // longRuns_ is tested first, so a maker without long runs draws no number here. With them,
        // about one line in 40 is a long run, with a "b" at its end half the time.
        if (longRuns_ && Pick(40) == 0)
            return longRuns[Pick(std::size(longRuns))] + (Pick(2) ? "b" : "");
        const int parts = minParts_ + Pick(12);
        std::string s;
        for (int i = 0; i < parts; ++i) s += pieces[Pick(std::size(pieces))];
        return s;
    }
    // A copy with a few bytes changed, inserted or removed.
    std::string Mutate(std::string s) {
        // One to three edits. On an empty text only an insertion does anything, so a copy may come
        // back unchanged.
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
    // Returns n lines and a final "[EOF]", so n + 1 elements. From the second line on, about one
    // in three is a mutated copy of an earlier line, which gives a search several near matches to
    // choose from.
    std::vector<std::string> Lines(int n) {
        std::vector<std::string> v;
        for (int i = 0; i < n; ++i)
            v.push_back(Pick(3) == 0 && !v.empty() ? Mutate(v[Pick(i)]) : Line());
        v.push_back("[EOF]");
        return v;
    }
    // The old lines again with edits: mutated, replaced, kept, dropped.
    std::vector<std::string> Edited(const std::vector<std::string>& oldLines) {
        std::vector<std::string> newLines;
        // The bound leaves out the old "[EOF]", which is added once at the end.
        for (size_t i = 0; i + 1 < oldLines.size(); ++i) {
            // 0 puts a mutated copy before the old line, 1 puts a fresh line before it, 2 keeps it
            // alone and 3 drops it. The new list can thus be empty but for "[EOF]", or hold up to
            // two lines for each old one.
            const int k = Pick(4);
            if (k == 0) newLines.push_back(Mutate(oldLines[i]));
            if (k == 1) newLines.push_back(Line());
            if (k != 3) newLines.push_back(oldLines[i]);
        }
        newLines.push_back("[EOF]");
        return newLines;
    }
    // Gives 0 to n - 1 evenly; n has to be at least 1, as the distribution is undefined for an
    // empty range.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    int Pick(size_t n) { return Pick(static_cast<int>(n)); }

  private:
    std::mt19937 rng_;
    bool longRuns_;
    int minParts_ = 0;
};

SimilarityRules RandomRules(LineMaker& maker) {
    SimilarityRules r;
    r.upper = maker.Pick(2) == 1;
    r.skipSpace = maker.Pick(4) != 0;
    // 0.75 has three of the ten places. Among the others are edges: at 1.0 and 1.5 no measured
    // score can exceed the threshold, so only equal lines and marker pairs match; at -0.25 even a
    // score of 0 does; and a NaN makes the comparison false each time.
    const double thresholds[] = {0.75, 0.75, 0.75, 0.5, 0.0, 0.9, 1.0, 1.5, -0.25, std::nan("")};
    r.threshold = thresholds[maker.Pick(std::size(thresholds))];
    const char* markers[] = {"}", "}", "", "</"};
    r.closingMarker = markers[maker.Pick(std::size(markers))];
    return r;
}

std::string Describe(const std::string& oldText, const std::string& newText, int window,
                     Strictness strictness, const SimilarityRules& rules) {
    return "old [" + oldText + "] new [" + newText + "] window " + std::to_string(window) +
           (strictness == kStrict ? " strict" : "") + " threshold " +
           std::to_string(rules.threshold) + (rules.upper ? " upper" : "") +
           (rules.skipSpace ? " skip" : "") + " marker [" + rules.closingMarker + "]";
}

TEST(SimilarityDifferentialTest, MeasureMatchesLiteralRules) {
    LineMaker maker(20240611, true);
    for (int i = 0; i < 20000; ++i) {
        const SimilarityRules rules = RandomRules(maker);
        const std::string o = maker.Line();
        const std::string n = maker.Pick(2) ? maker.Mutate(o) : maker.Line();
        const Strictness strict = maker.Pick(2) == 1 ? kStrict : kNotStrict;
        const SimilarityResult fast = CompareTexts(o, n, rules, kSingleLineWindow, strict);
        const std::vector<std::string> ol{o}, nl{n};
        const SimilarityResult ref = reference::LinesSimilar(o, n, ol, 1, nl, 1, 1, strict, rules);
        SCOPED_TRACE(Describe(o, n, 1, strict, rules));
        ASSERT_EQ(fast.match, ref.match);
        // Exact equality, with no tolerance: the line matcher's rules test the score against 1.0,
        // so a score that is off by a rounding step counts as wrong.
        ASSERT_EQ(fast.similarity, ref.similarity);
        ASSERT_EQ(IsClosingLine(n, rules), reference::IsClosingLine(n, rules));
    }
}

TEST(SimilarityDifferentialTest, ComparerMatchesLiteralRulesForEveryPairAndWindow) {
    LineMaker maker(7);
    // 1 and 0 both mean the line alone, kBuiltWindowLines + 1 steps just over that constant, and
    // 999999 runs past the end of the lists made here.
    const int windows[] = {1, 0, 2, 3, 8, LineComparer::kBuiltWindowLines + 1, 40, 999999};
    for (int round = 0; round < 80; ++round) {
        const SimilarityRules rules = RandomRules(maker);
        const std::vector<std::string> oldLines = maker.Lines(1 + maker.Pick(25));
        const std::vector<std::string> newLines = maker.Edited(oldLines);
        const TextLines oldList = testing::LinesOf(oldLines), newList = testing::LinesOf(newLines);
        LineComparer cmp(oldList, newList, rules);
        // The bounds include the index one past the last line, where Text still answers. That text
        // goes to the reference as it is.
        for (size_t oi = 0; oi <= oldLines.size(); ++oi) {
            for (size_t ni = 0; ni <= newLines.size(); ++ni) {
                const std::string ot(cmp.Text(LineComparer::Old, oi));
                const std::string nt(cmp.Text(LineComparer::New, ni));
                const size_t oAfter = std::min(oi + 1, oldLines.size());
                const size_t nAfter = std::min(ni + 1, newLines.size());
                ASSERT_EQ(cmp.IsClosing(LineComparer::New, ni),
                          reference::IsClosingLine(nt, rules));
                {
                    // The direct test on forms made beforehand answers alike.
                    similarity::FormBuffers ob, nb;
                    const SimilarityResult ref =
                        reference::LinesSimilar(ot, nt, oldLines, oAfter, newLines, nAfter,
                                                kSingleLineWindow, kNotStrict, rules);
                    const SimilarityResult forms = cmp.CompareForms(
                        ot, similarity::MakeForms(ot, rules, ob), nt,
                        similarity::MakeForms(nt, rules, nb), SimilarityValue::Always);
                    SCOPED_TRACE(Describe(ot, nt, kSingleLineWindow, kNotStrict, rules));
                    ASSERT_EQ(forms.match, ref.match);
                    ASSERT_EQ(forms.similarity, ref.similarity);
                }
                for (int w : windows) {
                    for (Strictness strict : {kNotStrict, kStrict}) {
                        const SimilarityResult ref = reference::LinesSimilar(
                            ot, nt, oldLines, oAfter, newLines, nAfter, w, strict, rules);
                        const SimilarityResult all = cmp.Compare(oi, ni, w, strict);
                        // With OnlyOnMatch the score is relied on for a match only, so it is left
                        // unchecked otherwise; the match flag has to agree in both modes.
                        const SimilarityResult some =
                            cmp.Compare(oi, ni, w, strict, SimilarityValue::OnlyOnMatch);
                        SCOPED_TRACE(Describe(ot, nt, w, strict, rules));
                        ASSERT_EQ(all.match, ref.match);
                        ASSERT_EQ(all.similarity, ref.similarity);
                        ASSERT_EQ(some.match, ref.match);
                        if (some.match) {
                            ASSERT_EQ(some.similarity, ref.similarity);
                        }
                    }
                }
            }
        }
    }
}

// A line's keys count the bytes of its compared form (trimmed and collapsed
// with SkipSpace), whichever way the count reads them (whole vectors,
// overlapping pieces, byte by byte): as the sum of the keys of those bytes
// taken one at a time, where each byte counts once and a capital with its
// small letter.
TEST(SimilarityKeysTest, BucketsCountTheComparedForm) {
    using similarity::ByteBuckets;
    using similarity::LineKey;
    const TextLines noLines;
    const similarity::NeedTable needs(0.75);
    // SkipSpace is off, so that a blank byte taken alone is counted too; with it on, the line
    // would be trimmed to nothing and its total would be 0.
    SimilarityRules byByte = Rules(false, false);
    const similarity::LineKeys single(noLines, byByte, needs);
    ByteBuckets of[256];
    for (int b = 0; b < 256; ++b) {
        LineKey key;
        single.Build(std::string(1, static_cast<char>(b)), key, of[b]);
        unsigned total = 0;
        for (uint8_t c : of[b].count) total += c;
        ASSERT_EQ(total, 1u) << b;
    }
    for (char c = 'A'; c <= 'Z'; ++c)
        ASSERT_EQ(std::memcmp(of[static_cast<unsigned char>(c)].count,
                              of[static_cast<unsigned char>(c + 32)].count, similarity::kBuckets),
                  0);

    LineMaker maker(91, true);
    for (bool skipSpace : {false, true}) {
        const SimilarityRules rules = Rules(false, skipSpace);
        const similarity::LineKeys keys(noLines, rules, needs);
        // Each length from 0 to 300 comes in four variants, the odd ones joined by two spaces so
        // that collapsing has work to do. The line is cut to the exact length, which can split a
        // double-byte character.
        for (size_t length = 0; length <= 300; ++length) {
            for (int variant = 0; variant < 4; ++variant) {
                std::string line;
                while (line.size() < length) line += maker.Line() + (variant % 2 ? "  " : " ");
                line.resize(length);
                LineKey key;
                ByteBuckets buckets;
                keys.Build(line, key, buckets);
                SCOPED_TRACE("[" + line + "]" + (skipSpace ? " skip" : ""));
                // kShort goes by the raw line and not by the trimmed form, as the strict test
                // compares the size of the line itself.
                ASSERT_EQ((key.flags & LineKey::kShort) != 0,
                          line.size() < similarity::kStrictMinBytes);
                std::string form = skipSpace ? std::string(TrimBlanks(line)) : line;
                // Where the trimmed line lies in the line, when told (a
                // blank line is all lead).
                size_t lead = 0;
                while (skipSpace && lead < line.size() && IsBlank(line[lead])) ++lead;
                // For a line of 4 blanks with SkipSpace, lead is 4, the form is empty and trail is
                // 0. Lengths from kUntold upwards read as kUntold.
                const size_t trail = line.size() - lead - form.size();
                ASSERT_EQ(key.lead, std::min<size_t>(lead, similarity::kUntold));
                ASSERT_EQ(key.trail, std::min<size_t>(trail, similarity::kUntold));
                // When the trimmed form starts with the marker, the similarity test leaves the
                // line untrimmed, so counts of the trimmed form would bound the wrong text. The
                // flag is then the last thing that is checked.
                if (skipSpace && rules.StartsWithMarker(form)) {
                    ASSERT_TRUE(key.flags & LineKey::kUnbounded);
                    continue;
                }
                const size_t trimmed = form.size();
                if (skipSpace)
                    for (size_t p; (p = form.find("  ")) != std::string::npos;) form.erase(p, 1);
                // Wider than the bytes in ByteBuckets, so a sum over 255 is seen here instead of
                // wrapping: a run of 300 'a' gives at least 300 in one bucket, and the key has to
                // be flagged as unbounded.
                uint32_t counts[similarity::kBuckets] = {};
                for (unsigned char c : form)
                    for (size_t b = 0; b < similarity::kBuckets; ++b) counts[b] += of[c].count[b];
                if (*std::max_element(std::begin(counts), std::end(counts)) > 255) {
                    ASSERT_TRUE(key.flags & LineKey::kUnbounded);
                    continue;
                }
                ASSERT_FALSE(key.flags & LineKey::kUnbounded);
                ASSERT_EQ(key.formSize, form.size());
                ASSERT_EQ((key.flags & LineKey::kCollapses) != 0, form.size() != trimmed);
                for (size_t b = 0; b < similarity::kBuckets; ++b)
                    ASSERT_EQ(buckets.count[b], counts[b]) << "bucket " << b;
            }
        }
    }
}

// Every line that NextCandidate passes by from from on (side against the
// fixed element of the other side) is one whose strict probe the literal
// rules reject, and no closing line where the search stops at one.
void ExpectSkippedLinesCannotMatch(const LineComparer& cmp, LineComparer::Search& search,
                                   const std::vector<std::string>& oldLines,
                                   const std::vector<std::string>& newLines,
                                   const SimilarityRules& rules, LineComparer::Side side,
                                   size_t fixed, size_t from, bool stopAtClosing) {
    const size_t size = cmp.Size(side) + 1;
    cmp.StartSearch(search, side, fixed, stopAtClosing);
    size_t next = cmp.NextCandidate(search, from, size);
    for (size_t x = from; x < size; ++x) {
        // A candidate is not tested, since offering a line that fails costs time and no
        // correctness; the lines between two candidates are the ones that the reference has to
        // reject.
        if (x == next) {
            next = cmp.NextCandidate(search, x + 1, size);
            continue;
        }
        const size_t oi = side == LineComparer::Old ? x : fixed;
        const size_t ni = side == LineComparer::New ? x : fixed;
        const std::string ot(cmp.Text(LineComparer::Old, oi));
        const std::string nt(cmp.Text(LineComparer::New, ni));
        const SimilarityResult ref =
            reference::LinesSimilar(ot, nt, oldLines, std::min(oi + 1, oldLines.size()), newLines,
                                    std::min(ni + 1, newLines.size()), 1, kStrict, rules);
        SCOPED_TRACE(Describe(ot, nt, 1, kStrict, rules) + " at " + std::to_string(x));
        ASSERT_FALSE(ref.match);
        // A closing line ends the look-ahead, so skipping one would let the search run on past its
        // stop.
        if (stopAtClosing) {
            ASSERT_FALSE(reference::IsClosingLine(std::string(cmp.Text(side, x)), rules));
        }
    }
}

// The look-ahead's rejection never skips a candidate whose strict probe
// matches, nor a closing line where the search would stop.
TEST(SimilarityDifferentialTest, CandidateScanSkipsOnlyLinesThatCannotMatch) {
    LineMaker maker(31, true);
    for (int round = 0; round < 300; ++round) {
        maker.SetMinParts(round % 3 == 0 ? 18 : 0);
        const SimilarityRules rules = RandomRules(maker);
        const std::vector<std::string> oldLines = maker.Lines(1 + maker.Pick(300));
        const std::vector<std::string> newLines = maker.Edited(oldLines);
        const TextLines oldList = testing::LinesOf(oldLines), newList = testing::LinesOf(newLines);
        LineComparer cmp(oldList, newList, rules);
        const bool stopAtClosing = maker.Pick(2) == 1;
        // One search object for every probe: each start replaces the last.
        LineComparer::Search search;
        for (LineComparer::Side side : {LineComparer::New, LineComparer::Old}) {
            const LineComparer::Side other =
                side == LineComparer::New ? LineComparer::Old : LineComparer::New;
            for (int probe = 0; probe < 6; ++probe) {
                const size_t fixed = static_cast<size_t>(maker.Pick(cmp.Size(other) + 1));
                const size_t from = static_cast<size_t>(maker.Pick(cmp.Size(side) + 1));
                ExpectSkippedLinesCannotMatch(cmp, search, oldLines, newLines, rules, side, fixed,
                                              from, stopAtClosing);
            }
        }
    }
}

// Blocks of lines that share no byte with the fixed line but white space are
// passed by whole; a block with one line that can agree, at its first or last
// line or at the list's end, with a short, closing, marker or unbounded line,
// is not.
TEST(SimilarityDifferentialTest, BlockBoundSkipsOnlyBlocksThatCannotMatch) {
    LineMaker picks(57);
    const double thresholds[] = {0.75, 0.75, 0.5, 0.9, 1.0, 0.0};
    // The settings follow the seed with periods 6, 4, 5 and 7, so they fall together in changing
    // combinations. Seed 6, for example, gets threshold 0.75, SkipSpace on, case kept, an empty
    // marker and 320 as the size argument.
    for (uint32_t seed = 0; seed < 36; ++seed) {
        SimilarityRules rules;
        rules.threshold = thresholds[seed % std::size(thresholds)];
        rules.skipSpace = seed % 4 != 3;
        rules.upper = seed % 5 == 1;
        rules.closingMarker = seed % 7 == 6 ? "" : "}";
        const testing::BlockLinesPair pair = testing::MakeBlockLinesPair(seed, 200 + 20 * seed);
        const TextLines oldList = testing::LinesOf(pair.oldLines);
        const TextLines newList = testing::LinesOf(pair.newLines);
        LineComparer cmp(oldList, newList, rules);
        LineComparer::Search search;
        for (LineComparer::Side side : {LineComparer::New, LineComparer::Old}) {
            const LineComparer::Side other =
                side == LineComparer::New ? LineComparer::Old : LineComparer::New;
            const size_t size = cmp.Size(side) + 1;
            // The copied lines, whose copies are the only lines of their
            // blocks that can agree, and some others.
            std::vector<size_t> fixed = side == LineComparer::New ? pair.oldCopied : pair.newCopied;
            for (int k = 0; k < 4; ++k)
                fixed.push_back(static_cast<size_t>(picks.Pick(cmp.Size(other) + 1)));
            for (size_t f : fixed) {
                // From the start, a block's start, inside a block, near the end.
                const size_t froms[] = {0, static_cast<size_t>(picks.Pick(size / 128 + 1)) * 128,
                                        static_cast<size_t>(picks.Pick(size)), size - 2};
                // A drawn multiple of 128 can lie past the end: with size 256 the draw may give
                // 256, which the min brings back to 255. The subtraction in size - 2 needs at
                // least one line in the list.
                for (size_t from : froms)
                    ExpectSkippedLinesCannotMatch(cmp, search, pair.oldLines, pair.newLines, rules,
                                                  side, f, std::min(from, size - 1),
                                                  picks.Pick(2) == 0);
            }
        }
    }
}

// Keys given back (the walk has passed their lines) read as not built: a
// search that reaches them builds them again and finds what it found before.
TEST(SimilarityTest, KeysGivenBackAreBuiltAgainAlike) {
    LineMaker maker(7, true);
    const SimilarityRules rules = Rules();
    const std::vector<std::string> oldLines = maker.Lines(3000);
    const std::vector<std::string> newLines = maker.Edited(oldLines);
    const TextLines oldList = testing::LinesOf(oldLines), newList = testing::LinesOf(newLines);
    LineComparer cmp(oldList, newList, rules);
    LineComparer::Search search;
    // Runs a full search for every 97th fixed line on both sides and lists the candidates. The
    // size is pushed after each search as an end mark, so a candidate cannot move from one search
    // to the next unnoticed.
    auto candidates = [&] {
        std::vector<size_t> found;
        for (LineComparer::Side side : {LineComparer::New, LineComparer::Old}) {
            const LineComparer::Side other =
                side == LineComparer::New ? LineComparer::Old : LineComparer::New;
            const size_t size = cmp.Size(side) + 1;
            for (size_t fixed = 0; fixed < cmp.Size(other); fixed += 97) {
                cmp.StartSearch(search, side, fixed, /*stopAtClosing=*/false);
                for (size_t x = cmp.NextCandidate(search, 0, size); x < size;
                     x = cmp.NextCandidate(search, x + 1, size))
                    found.push_back(x);
                found.push_back(size);
            }
        }
        return found;
    };
    // Taken before anything is released, as the answer each later run has to repeat.
    const std::vector<size_t> before = candidates();
    // The releases add up on one comparer, and the searches after each one need keys again that it
    // gave back. 9000 is beyond both lists, which hold 3001 and at most 6001 lines.
    for (size_t at : {size_t{1}, size_t{128}, size_t{1500}, size_t{2999}, size_t{9000}}) {
        SCOPED_TRACE(at);
        cmp.ReleaseKeysBefore(at, at / 2);
        EXPECT_EQ(candidates(), before);
    }
}

}  // namespace
}  // namespace pelmoraw
