#include "engine/line_matcher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/build_row.h"
#include "platform/codepage932.h"
#include "similarity_reference.h"
#include "support/lines_of.h"

namespace pelmoraw {
namespace {

using Lines = std::vector<std::string>;

Lines WithEof(Lines lines) {
    lines.push_back("[EOF]");
    return lines;
}

TextLines EofLines(const Lines& lines) { return testing::LinesOf(WithEof(lines)); }

struct Outcome {
    std::string kinds;
    std::vector<std::string> rows;
    MatchCounters counters;
    int64_t returned = 0;
};

Outcome RunMatch(const Lines& oldLines, const Lines& newLines, const CompareOptions& options,
                 CompareProgress& progress) {
    ResultListing listing;
    Outcome out;
    out.returned = MatchLines(EofLines(oldLines), EofLines(newLines), options, listing,
                              out.counters, progress);
    for (int64_t i = 0; i < listing.RowCount(); ++i) {
        out.kinds += Marker(listing.Kind(i));
        out.rows.emplace_back(listing.RowText(i));
    }
    return out;
}

Outcome RunMatch(const Lines& oldLines, const Lines& newLines, CompareOptions options = {}) {
    SilentProgress silent;
    return RunMatch(oldLines, newLines, options, silent);
}

// Lines long enough for the strict look-ahead and unlike one another.
const std::string kL1 = "int first = 1;";
const std::string kL2 = "double second = 2.0;";
const std::string kL3 = "return compute(third);";
const std::string kL4 = "while (queue.empty()) wait();";
const std::string kL5 = "std::string name = \"fifth\";";

struct MatchCase {
    const char* name;
    Lines oldLines, newLines;
    const char* kinds;
    int changed, added, deleted;
    int upper = 0;
};

TEST(LineMatcherTest, Decisions) {
    const MatchCase cases[] = {
        {"identical files", {kL1, kL2, kL3, "}"}, {kL1, kL2, kL3, "}"}, "    ", 0, 0, 0},
        {"one line inserted", {kL1, kL2, kL3}, {kL1, kL4, kL2, kL3}, " A  ", 0, 1, 0},
        {"one line removed", {kL1, kL2, kL3}, {kL1, kL3}, " D ", 0, 0, 1},
        {"slight edit",
         {kL1, "int value = compute(alpha, beta);", kL2, kL3},
         {kL1, "int value = compute(alpha, gamma);", kL2, kL3},
         " C  ",
         1,
         0,
         0},
        {"replacement without agreement is one changed pair",
         {kL1, kL2, kL3},
         {kL1, "zzzz qqqq wwww vvvv", kL3},
         " C ",
         1,
         0,
         0},
        {"equal distances: additions win",
         {kL1, kL2, kL3, kL4},
         {kL3, kL4, kL1, kL2},
         "AA  DD",
         0,
         2,
         2},
        {"case only, case ignored",
         {kL1, "INT VALUE = 1;"},
         {kL1, "int value = 1;"},
         "  ",
         0,
         0,
         0},
        {"case only, case kept",
         {kL1, "INT VALUE = 1;", kL2},
         {kL1, "int value = 1;", kL2},
         " C ",
         1,
         0,
         0,
         1},
        {"lines appended", {kL1, kL2}, {kL1, kL2, kL3, kL4}, "  AA", 0, 2, 0},
        {"shorter new file with closing lines",
         {kL1, "    x = 1;", "}", "int f() {", "}"},
         {kL1},
         " DDDD",
         0,
         0,
         4},
        {"both empty", {}, {}, "", 0, 0, 0},
        {"old file empty", {}, {kL1, kL2}, "AA", 0, 2, 0},
        {"new file empty", {kL1, kL2}, {}, "DD", 0, 0, 2},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        CompareOptions options;
        options.Upper = c.upper;
        const Outcome out = RunMatch(c.oldLines, c.newLines, options);
        EXPECT_EQ(out.kinds, c.kinds);
        EXPECT_EQ(out.returned, static_cast<int64_t>(out.kinds.size()));
        EXPECT_EQ(out.counters.ChangedLines, c.changed);
        EXPECT_EQ(out.counters.AddedLines, c.added);
        EXPECT_EQ(out.counters.DeletedLines, c.deleted);
        for (const std::string& row : out.rows) EXPECT_EQ(row.find("[EOF]"), std::string::npos);
    }
}

TEST(LineMatcherTest, RowsCarryLineNumbersOfBothSides) {
    CompareOptions options;
    options.DispLineNo = 1;
    options.DispColumn = "30";
    const Outcome out = RunMatch({kL1, kL2, kL3}, {kL1, kL4, kL2, kL3}, options);
    const RowGeometry g{30, true};
    ASSERT_EQ(out.rows.size(), 4u);
    EXPECT_EQ(out.rows[0], BuildRow(RowLayout::Same, kL1, 1, kL1, 1, g));
    EXPECT_EQ(out.rows[1], BuildRow(RowLayout::Added, "", 0, kL4, 2, g));
    EXPECT_EQ(out.rows[2], BuildRow(RowLayout::Same, kL2, 2, kL2, 3, g));
    EXPECT_EQ(out.rows[3], BuildRow(RowLayout::Same, kL3, 3, kL3, 4, g));
}

TEST(LineMatcherTest, LineReadingEofIsShownLikeAnyLine) {
    // Only the element that closes a list is the end; a line of the file with
    // the same text still gets its row.
    const Outcome out = RunMatch({kL1, "[EOF]", kL2}, {kL1, "[EOF]", kL2});
    EXPECT_EQ(out.kinds, "   ");
    const Outcome added = RunMatch({kL1}, {kL1, "[eof]"});
    EXPECT_EQ(added.kinds, " A");
}

class FakeProgress : public CompareProgress {
  public:
    explicit FakeProgress(int abortAfterSteps = -1) : abortAfter_(abortAfterSteps) {}
    void SetMessage(const std::string&) override {}
    void SetPercent(const std::string& text) override { percents.push_back(text); }
    void PumpMessages() override { ++pumps; }
    bool IsAborted() const override {
        ++checks;
        return abortAfter_ >= 0 && checks > abortAfter_;
    }
    std::vector<std::string> percents;
    int pumps = 0;
    mutable int checks = 0;

  private:
    int abortAfter_;
};

Lines Numbered(int n) {
    Lines v;
    for (int i = 0; i < n; ++i) v.push_back("line number " + std::to_string(i) + " of the file");
    return v;
}

TEST(LineMatcherTest, AbortKeepsRowsSoFar) {
    FakeProgress progress(7);
    const Lines lines = Numbered(20);
    ResultListing listing;
    MatchCounters counters;
    const int64_t n = MatchLines(EofLines(lines), EofLines(lines), {}, listing, counters, progress);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(listing.RowCount(), 7);
    EXPECT_EQ(progress.checks, 8);
    EXPECT_EQ(progress.pumps, 8);
}

TEST(LineMatcherTest, PercentEveryTenOldLines) {
    FakeProgress progress;
    const Lines lines = Numbered(25);  // T = 26 with the end element
    RunMatch(lines, lines, {}, progress);
    const std::string done = cp932::FromUtf8("完了");
    EXPECT_EQ(progress.percents,
              (std::vector<std::string>{"0%" + done, "38%" + done, "76%" + done}));
    EXPECT_EQ(progress.pumps, 26);
}

// --- Against the literal matcher on generated files -------------------------

class FileMaker {
  public:
    explicit FileMaker(uint32_t seed) : rng_(seed) {}
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    std::string Line() {
        static const std::string vocabulary[] = {"int main(int argc, char** argv) {",
                                                 "    return 0;",
                                                 "}",
                                                 "",
                                                 "    }",
                                                 "{",
                                                 "    if (value > limit) {",
                                                 "        value = limit;",
                                                 "// " + cp932::FromUtf8("日本語のコメント"),
                                                 "</div>",
                                                 "</TABLE>",
                                                 "x",
                                                 "};",
                                                 "    int Value = compute(alpha, beta);",
                                                 "    int value = compute(alpha, gamma);",
                                                 "        ++count;",
                                                 "  ",
                                                 "\t}",
                                                 "    std::string name = \"abc\";",
                                                 "    std::string Name = \"abd\";"};
        std::string s = vocabulary[Pick(static_cast<int>(std::size(vocabulary)))];
        if (Pick(6) == 0 && !s.empty())
            s[static_cast<size_t>(Pick(static_cast<int>(s.size())))] = "aZ }q"[Pick(5)];
        return s;
    }
    Lines File(int n) {
        Lines v;
        for (int i = 0; i < n; ++i) v.push_back(Line());
        return v;
    }
    Lines Edit(const Lines& old) {
        Lines v;
        for (const std::string& l : old) {
            switch (Pick(10)) {
                case 0: v.push_back(Line()); break;  // replaced
                case 1: break;                       // deleted
                case 2:
                    v.push_back(Line());
                    v.push_back(l);
                    break;                            // inserted
                case 3: v.push_back(l + "q"); break;  // edited
                default: v.push_back(l);
            }
        }
        if (Pick(3) == 0) v.push_back(Line());
        return v;
    }

  private:
    std::mt19937 rng_;
};

TEST(LineMatcherDifferentialTest, SameRowsAsLiteralMatcher) {
    FileMaker maker(99);
    for (int round = 0; round < 1500; ++round) {
        CompareOptions options;
        const char* windows[] = {"1", "1", "2", "3", "0"};
        options.SameLineComp = windows[maker.Pick(5)];
        options.Upper = maker.Pick(2);
        options.SkipSpace = maker.Pick(4) != 0;
        options.DispLineNo = maker.Pick(2);
        const char* widths[] = {"100", "12", "0"};
        options.DispColumn = widths[maker.Pick(3)];
        const Lines oldLines = maker.File(maker.Pick(40));
        const Lines newLines =
            maker.Pick(8) == 0 ? maker.File(maker.Pick(40)) : maker.Edit(oldLines);

        const reference::MatchResult ref =
            reference::MatchLines(WithEof(oldLines), WithEof(newLines), options);
        const Outcome out = RunMatch(oldLines, newLines, options);
        ASSERT_EQ(out.returned, ref.returned) << "round " << round;
        ASSERT_EQ(out.rows.size(), ref.rows.size()) << "round " << round;
        for (size_t i = 0; i < ref.rows.size(); ++i) {
            ASSERT_EQ(out.kinds[i], ref.rows[i].kind) << "round " << round << " row " << i;
            ASSERT_EQ(out.rows[i], ref.rows[i].text) << "round " << round << " row " << i;
        }
        ASSERT_EQ(out.counters.ChangedLines, ref.counters.ChangedLines);
        ASSERT_EQ(out.counters.AddedLines, ref.counters.AddedLines);
        ASSERT_EQ(out.counters.DeletedLines, ref.counters.DeletedLines);
    }
}

}  // namespace
}  // namespace pelmoraw
