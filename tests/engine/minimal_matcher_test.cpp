// The minimal alignment of a pair: the rows it writes for small cases, that
// its rows give back both files in order with honest kinds, and that an
// abort keeps the rows written.
#include "engine/minimal_matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "engine/similarity.h"
#include "support/lines_of.h"
#include "support/match_outcome.h"

namespace pelmoraw {
namespace {

using Lines = std::vector<std::string>;

// Takes the lines by value so the closing "[EOF]" element can be appended without touching the
// caller's copy. An empty file therefore becomes one element, and a file line that itself reads
// "[EOF]" still has the closing one after it.
TextLines EofLines(Lines lines) {
    lines.push_back("[EOF]");
    return testing::LinesOf(lines);
}

using Outcome = testing::MatchOutcome;

// The helper supplies a listing and counters, runs the matcher on them and gathers kinds, rows,
// counters and return value into one Outcome. Both sides are closed by EofLines here, so tests
// pass plain file lines.
Outcome RunMinimal(const Lines& oldLines, const Lines& newLines, const CompareOptions& options,
                   CompareProgress& progress) {
    return testing::RunInto([&](ResultListing& listing, MatchCounters& counters) {
        return MatchLinesMinimal(EofLines(oldLines), EofLines(newLines), options, listing, counters,
                                 progress);
    });
}

// For tests that never abort: options are taken by value so a call may leave them out, and the
// progress object lives for the length of the run.
Outcome RunMinimal(const Lines& oldLines, const Lines& newLines, CompareOptions options = {}) {
    SilentProgress silent;
    return RunMinimal(oldLines, newLines, options, silent);
}

// Lines long enough to be told apart, unlike one another.
const std::string kL1 = "int first = 1;";
const std::string kL2 = "double second = 2.0;";
const std::string kL3 = "return compute(third);";
const std::string kL4 = "while (queue.empty()) wait();";
const std::string kL5 = "std::string name = \"fifth\";";
// Each edited line differs from its plain one in a single digit (2 to 9 here, 4 to 8 for beta), so
// the two are similar but not equal and pair as a changed row.
const std::string kAlpha = "int alpha = compute(1, 2);";
const std::string kAlphaEdited = "int alpha = compute(1, 9);";
const std::string kBeta = "int beta = compute(3, 4);";
const std::string kBetaEdited = "int beta = compute(3, 8);";

// count lines like no other line here, nor like one another.
Lines Unrelated(int count) {
    Lines v;
    for (int k = 0; k < count; ++k) v.push_back("@" + std::to_string(k));
    return v;
}

Lines Join(std::initializer_list<Lines> parts) {
    Lines v;
    for (const Lines& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

// One input pair and its expected rows, one character per row: blank for same, C changed, A added,
// D deleted. The defaults ignore case and skip spaces; upper = 1 keeps case and skipSpace = 0
// keeps spaces.
struct MatchCase {
    const char* name;
    Lines oldLines, newLines;
    std::string kinds;
    int upper = 0;
    int skipSpace = 1;
};

// The two reach cases fix the search limit from both sides. With 31 unrelated lines between, the
// old line still pairs: 31 A rows, then C. With 32 it is deleted, and the 32 unrelated lines plus
// the edited one make 33 A rows.
TEST(MinimalMatcherTest, Decisions) {
    const MatchCase cases[] = {
        {"identical files", {kL1, kL2, "}"}, {kL1, kL2, "}"}, "   "},
        {"one line inserted", {kL1, kL2, kL3}, {kL1, kL4, kL2, kL3}, " A  "},
        {"one line removed", {kL1, kL2, kL3}, {kL1, kL3}, " D "},
        {"slight edit", {kL1, kAlpha, kL2}, {kL1, kAlphaEdited, kL2}, " C "},
        {"unlike replacement is deleted and added", {kL1, kL2, kL3}, {kL1, kL4, kL3}, " DA "},
        {"moved block: the longer run stays",
         {kL1, kL2, kL3, kL4, kL5},
         {kL4, kL5, kL1, kL2, kL3},
         "AA   DD"},
        {"repeated lines around an insertion",
         {kL1, "}", "", kL2, "}", ""},
         {kL1, "}", "", kL3, kL2, "}", ""},
         "   A   "},
        {"repeated lines, one of them removed",
         {"}", "}", "}", kL1, "}", "}"},
         {"}", "}", kL1, "}", "}"},
         "  D   "},
        {"similar lines pair in order, the unlike one added before them",
         {kL1, kAlpha, kBeta, kL5},
         {kL1, kL4, kAlphaEdited, kBetaEdited, kL5},
         " ACC "},
        {"an old line passed over is deleted before the pair",
         {kL1, kL4, kAlpha, kL5},
         {kL1, kAlphaEdited, kL5},
         " DC "},
        {"a partner 31 lines on is within reach",
         {kL1, kAlpha, kL5},
         Join({{kL1}, Unrelated(31), {kAlphaEdited, kL5}}),
         " " + std::string(31, 'A') + "C "},
        {"a partner 32 lines on is out of reach",
         {kL1, kAlpha, kL5},
         Join({{kL1}, Unrelated(32), {kAlphaEdited, kL5}}),
         " D" + std::string(33, 'A') + " "},
        {"closing lines pair by the marker rule", {"}", kL1}, {"};", kL1}, "C "},
        {"an indented brace is no closing line", {"    }", kL1}, {"}", kL1}, "DA "},
        {"case only, case ignored", {kL1, "INT VALUE = 1;"}, {kL1, "int value = 1;"}, "  "},
        {"case only, case kept", {"INT VALUE = 1;", kL1}, {"int value = 1;", kL1}, "DA ", 1},
        {"spaces only, spaces skipped", {"int  a = 1;", kL1}, {"  int a = 1;", kL1}, "  "},
        {"spaces only, spaces kept", {"int  a = 1;", kL1}, {"int a = 1;", kL1}, "C ", 0, 0},
        {"lines appended", {kL1, kL2}, {kL1, kL2, kL3, kL4}, "  AA"},
        {"shorter new file with closing lines",
         {kL1, "    x = 1;", "}", "int f() {", "}"},
         {kL1},
         " DDDD"},
        {"a line of the file reading [EOF] is a line", {kL1, "[EOF]", kL2}, {kL1, kL2}, " D "},
        {"both empty", {}, {}, ""},
        {"old file empty", {}, {kL1, kL2}, "AA"},
        {"new file empty", {kL1, kL2}, {}, "DD"},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        CompareOptions options;
        options.Upper = c.upper;
        options.SkipSpace = c.skipSpace;
        const Outcome out = RunMinimal(c.oldLines, c.newLines, options);
        EXPECT_EQ(out.kinds, c.kinds);
        // The matcher returns the number of rows it wrote, so the value has to agree with the
        // kinds in the listing.
        EXPECT_EQ(out.returned, static_cast<int64_t>(out.kinds.size()));
        EXPECT_EQ(out.counters.ChangedLines, std::count(c.kinds.begin(), c.kinds.end(), 'C'));
        EXPECT_EQ(out.counters.AddedLines, std::count(c.kinds.begin(), c.kinds.end(), 'A'));
        EXPECT_EQ(out.counters.DeletedLines, std::count(c.kinds.begin(), c.kinds.end(), 'D'));
        // The closing elements never show; only a line of the file may.
        const size_t shown = std::count(c.oldLines.begin(), c.oldLines.end(), "[EOF]");
        // Only old lines are counted as allowed to show "[EOF]", which is enough while the one
        // case with such a line has it on the old side, deleted, giving one row. A case adding
        // such a line on the new side would need it counted too.
        EXPECT_EQ(std::count_if(out.rows.begin(), out.rows.end(),
                                [](const std::string& row) {
                                    return row.find("[EOF]") != std::string::npos;
                                }),
                  static_cast<std::ptrdiff_t>(shown));
    }
}

// A row of width W with line numbers, read back: numbers and texts.
struct ReadRow {
    // A number of 0 means that side was not read, since line numbers in rows start at 1.
    int oldNo = 0, newNo = 0;
    std::string oldText, newText;
};
// Wide enough for the random files: their longest line is a 27-character shape plus a 6-character
// suffix such as " // 49", 33 in all, so no text is cut and rows can be compared with whole lines.
constexpr int kWidth = 60;

// Row texts are padded with blanks. Stripping them loses nothing because no line made by
// RandomFile ends in a space; a new shape that did would fail the comparison.
std::string Unpadded(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Offsets follow the row layout with line numbers: old number in columns 0 to 4, old text from 6,
// new number from 67 and new text from 73 when the width is 60.
ReadRow Read(const std::string& row, char kind) {
    ReadRow r;
    if (kind != 'A') {
        r.oldNo = std::stoi(row.substr(0, 5));
        r.oldText = Unpadded(row.substr(6, kWidth));
    }
    // Same rows fill only the old side here; the caller checks their new line by comparing the two
    // source lines instead.
    if (kind == 'A' || kind == 'C') {
        r.newNo = std::stoi(row.substr(kWidth + 7, 5));
        r.newText = Unpadded(row.substr(kWidth + 13));
    }
    return r;
}

// Lines of a few shapes: equal but for case or spaces, similar, repeated.
Lines RandomFile(std::mt19937& rng, size_t size) {
    static const char* const kShapes[] = {
        "int alpha = compute(1, 2);",
        "INT ALPHA = COMPUTE(1, 2);",
        "int  alpha = compute(1, 2);",
        "int alpha = compute(1, 3);",
        "  return result + offset;",
        "return result + offset;",
        "return result - offset;",
        "}",
        "};",
        "",
        "    }",
        "[EOF]",
        "if (count > limit) {",
        "if (count >= limit) {",
        "x",
        "y = 1;",
    };
    Lines v(size);
    for (std::string& line : v) {
        line = kShapes[rng() % std::size(kShapes)];
        // About a quarter of the lines get one of 50 numbered endings, so lines of one shape may
        // repeat exactly or differ slightly.
        if (rng() % 4 == 0) line += " // " + std::to_string(rng() % 50);
    }
    return v;
}

TEST(MinimalMatcherTest, RowsGiveBackBothFilesInOrderWithHonestKinds) {
    // The fixed seed makes every run draw the same files and options, so a round named in a
    // failure can be repeated.
    std::mt19937 rng(5);
    for (int round = 0; round < 400; ++round) {
        const Lines oldLines = RandomFile(rng, rng() % 40);
        Lines newLines = RandomFile(rng, rng() % 10);
        // Odd rounds replace the unrelated new file with the old one edited: before each line a
        // random one goes in with a chance of 1 in 6, and the line itself is dropped with the same
        // chance.
        if (round % 2) {  // an edit of the old file
            newLines.clear();
            for (const std::string& line : oldLines) {
                if (rng() % 6 == 0) newLines.push_back(RandomFile(rng, 1)[0]);
                if (rng() % 6 != 0) newLines.push_back(line);
            }
        }
        CompareOptions options;
        // Read depends on these two settings: without line numbers, or with another width, its
        // column offsets would not fit the rows.
        options.DispLineNo = 1;
        options.DispColumn = std::to_string(kWidth);
        options.Upper = static_cast<int>(rng() % 2);
        options.SkipSpace = static_cast<int>(rng() % 2);
        const Outcome out = RunMinimal(oldLines, newLines, options);
        SCOPED_TRACE("round " + std::to_string(round) + " kinds '" + out.kinds + "'");

        const TextLines o = EofLines(oldLines), n = EofLines(newLines);
        LineComparer cmp(o, n, options);
        size_t oldSeen = 0, newSeen = 0;
        for (size_t k = 0; k < out.rows.size(); ++k) {
            const char kind = out.kinds[k];
            const ReadRow r = Read(out.rows[k], kind);
            if (kind != 'A') {
                ASSERT_EQ(r.oldNo, static_cast<int>(oldSeen) + 1);
                ASSERT_EQ(r.oldText, oldLines[oldSeen]);
            }
            if (kind == 'A' || kind == 'C') {
                ASSERT_EQ(r.newNo, static_cast<int>(newSeen) + 1);
                ASSERT_EQ(r.newText, newLines[newSeen]);
            }
            if (kind == ' ' || kind == 'C') {
                // The pair is judged again apart from the matcher, under the round's own options,
                // so lines that differ only in ignored case or skipped spaces may rightly stand as
                // a same row.
                const SimilarityResult s =
                    cmp.Compare(oldSeen, newSeen, kSingleLineWindow, Strictness::NotStrict);
                // Identical text counts as same whatever the similarity value says; any other pair
                // needs exactly 1.0, and below that the row has to be marked C.
                const bool same = s.similarity == 1.0 || oldLines[oldSeen] == newLines[newSeen];
                EXPECT_TRUE(s.match) << "row " << k;
                EXPECT_EQ(same, kind == ' ') << "row " << k;
            }
            // Same and changed rows use a line from each side, D only an old one, A only a new
            // one. A same row thus moves the new count on although its new text was not read.
            if (kind != 'A') ++oldSeen;
            if (kind != 'D') ++newSeen;
        }
        // Rows were checked in order, so reaching both sizes shows that no line at the end of
        // either file was left out.
        EXPECT_EQ(oldSeen, oldLines.size());
        EXPECT_EQ(newSeen, newLines.size());
    }
}

class AbortingProgress : public CompareProgress {
  public:
    explicit AbortingProgress(int abortAfter) : abortAfter_(abortAfter) {}
    void SetMessage(const std::string&) override {}
    void SetPercent(const std::string&) override {}
    // Asking is what moves the count, which is why the counter is mutable. With a limit of 3 the
    // first three calls say no, and the fourth and later ones say yes.
    bool IsAborted() const override { return ++checks > abortAfter_; }
    mutable int checks = 0;

  private:
    int abortAfter_;
};

// Uncut, the listing would go on after the third row by adding the moved second line. The three
// rows kept are line one, the deleted second line and line three. The expected cut depends on when
// the matcher asks about an abort, so a change there may move it.
TEST(MinimalMatcherTest, AbortKeepsRowsSoFarAndCutsThePair) {
    const Lines oldLines = {kL1, kL2, kL3, kL4, kL5}, newLines = {kL1, kL3, kL2, kL4, kL5};
    AbortingProgress progress(3);
    const Outcome out = RunMinimal(oldLines, newLines, {}, progress);
    EXPECT_EQ(out.returned, 3);
    EXPECT_EQ(out.kinds, " D ");
    EXPECT_TRUE(out.counters.Cut);
}

}  // namespace
}  // namespace pelmoraw
