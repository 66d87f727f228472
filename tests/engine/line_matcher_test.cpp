/*
 * Runs MatchLines on hand-written and generated line lists and checks the rows, their kinds, the
 * returned count and the change counters. Expected results come from strings in the tests, from
 * the literal matcher in namespace reference, or from a run with a one-thread plan. RunMatch
 * carries nearly all the runs: it closes both lists with "[EOF]", calls MatchLines and hands back
 * an Outcome. The literal matcher takes lists that are already closed, so the same pair must go to
 * it through WithEof and to RunMatch without the end element. The generators start from fixed
 * seeds, so a failing round or pair comes back on the next run.
 */
#include "engine/line_matcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "block_lines.h"
#include "engine/build_row.h"
#include "engine/row_layout.h"
#include "platform/codepage932.h"
#include "similarity_reference.h"
#include "support/lines_of.h"
#include "support/listing_rows.h"
#include "support/match_outcome.h"

namespace pelmoraw {
namespace {

using Lines = std::vector<std::string>;

// Takes the list by value, so the caller's lines stay free of the end element and can be passed on
// to RunMatch, which closes them again.
Lines WithEof(Lines lines) {
    lines.push_back("[EOF]");
    return lines;
}

TextLines EofLines(const Lines& lines) { return testing::LinesOf(WithEof(lines)); }

using Outcome = testing::MatchOutcome;

// The lists must come without an end element, because EofLines adds one to each here. A list
// closed beforehand would have its own "[EOF]" treated as a line of the file and given a row.
Outcome RunMatch(const Lines& oldLines, const Lines& newLines, const CompareOptions& options,
                 CompareProgress& progress, const LookAheadPlan& plan = {}) {
    return testing::RunInto([&](ResultListing& listing, MatchCounters& counters) {
        return MatchLines(EofLines(oldLines), EofLines(newLines), options, listing, counters,
                          progress, plan);
    });
}

// For tests that care about rows alone: same run, with a progress object that is dropped
// afterwards and the default look-ahead plan.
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

// One hand-written pair and its expected outcome. Each character of kinds stands for one row: a
// space for a same row, C changed, A added, D deleted. The counts must agree with that string, so
// " C " goes with 1, 0, 0. Cases that leave out upper run with case ignored.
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
        // The return value counts rows shown, so the end elements must not be part of it; two
        // empty files give 0.
        EXPECT_EQ(out.returned, static_cast<int64_t>(out.kinds.size()));
        EXPECT_EQ(out.counters.ChangedLines, c.changed);
        EXPECT_EQ(out.counters.AddedLines, c.added);
        EXPECT_EQ(out.counters.DeletedLines, c.deleted);
        // The end elements take part in the matching but must never reach the listing.
        for (const std::string& row : out.rows) EXPECT_EQ(row.find("[EOF]"), std::string::npos);
    }
}

// After the inserted line the two numberings drift apart: the second old line stands beside the
// third new one. The side with no line is built from an empty text and number 0.
TEST(LineMatcherTest, RowsCarryLineNumbersOfBothSides) {
    CompareOptions options;
    options.DispLineNo = 1;
    options.DispColumn = "30";
    const Outcome out = RunMatch({kL1, kL2, kL3}, {kL1, kL4, kL2, kL3}, options);
    // Has to agree with the options above, width 30 and line numbers on, or the rows built here
    // would differ from the listing in layout alone.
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
    // Three rows for three lines: the middle "[EOF]" is matched as text, while the element closing
    // each list adds no fourth row.
    EXPECT_EQ(out.kinds, "   ");
    // Here "[eof]" faces the end element of the old list, and still has to come out as an added
    // line.
    const Outcome added = RunMatch({kL1}, {kL1, "[eof]"});
    EXPECT_EQ(added.kinds, " A");
}

// A line similar to "[EOF]" may pair with the end of the other side; the end
// is never shown, so the line comes out added or deleted, never as a changed
// row against it. The literal matcher keeps the same rule.
TEST(LineMatcherTest, ALineLikeTheEndIsAddedOrDeleted) {
    const struct {
        const char* name;
        Lines oldLines, newLines;
        const char* kinds;
        // Goes into SameLineComp. The cases that leave it out run with "5"; the last one sets "1"
        // and has eight old lines against an empty new list, each expected as its own deleted row.
        const char* window = "5";
    } cases[] = {
        {"old line against the new end", {"[eof"}, {}, "D"},
        {"new line against the old end", {}, {"[eof"}, "A"},
        {"after a same row", {kL1, "[EOf"}, {kL1}, " D"},
        {"its window holds more lines",
         {"[eof", "", "", "", "", "", "", "\xA8"},
         {},
         "DDDDDDDD",
         "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CompareOptions options;
        options.SameLineComp = c.window;
        const Outcome out = RunMatch(c.oldLines, c.newLines, options);
        const reference::MatchResult ref =
            reference::MatchLines(WithEof(c.oldLines), WithEof(c.newLines), options);
        // The literal matcher is held to the same expected string, so the two matchers cannot
        // agree on a wrong answer here.
        std::string refKinds;
        for (const reference::Row& r : ref.rows) refKinds += r.kind;
        EXPECT_EQ(out.kinds, c.kinds);
        EXPECT_EQ(refKinds, c.kinds);
        const std::string kinds = c.kinds;
        // The expected counts are read off the kinds string instead of being listed per case. For
        // " D" that gives no additions and one deletion.
        EXPECT_EQ(ref.counters.AddedLines, std::count(kinds.begin(), kinds.end(), 'A'));
        EXPECT_EQ(ref.counters.DeletedLines, std::count(kinds.begin(), kinds.end(), 'D'));
        for (const std::string& row : out.rows) EXPECT_EQ(row.find("[EOF]"), std::string::npos);
    }
}

// Aborts from the given IsAborted call on; notes any call from a thread
// other than the one that made it.
class FakeProgress : public CompareProgress {
  public:
    // The default of -1 never aborts. With n of 0 or more, the first n calls of IsAborted return
    // false and call n + 1 returns true, as do those after it.
    explicit FakeProgress(int abortAfterSteps = -1) : abortAfter_(abortAfterSteps) {}
    void SetMessage(const std::string&) override {}
    void SetPercent(const std::string& text) override { percents.push_back(text); }
    void PumpMessages() override {
        ++pumps;
        // Or-ing keeps the flag set once a foreign thread has called, whatever later calls do.
        otherThread |= std::this_thread::get_id() != owner;
    }
    bool IsAborted() const override {
        ++checks;
        otherThread |= std::this_thread::get_id() != owner;
        return abortAfter_ >= 0 && checks > abortAfter_;
    }
    std::vector<std::string> percents;
    int pumps = 0;
    // Mutable because IsAborted is const in the interface, yet has to count its calls and note the
    // calling thread.
    mutable int checks = 0;
    mutable bool otherThread = false;
    // Taken when the object is built, so it must be created on the same thread that then calls the
    // matcher.
    const std::thread::id owner = std::this_thread::get_id();

  private:
    int abortAfter_;
};

Lines Numbered(int n) {
    Lines v;
    for (int i = 0; i < n; ++i) v.push_back("line number " + std::to_string(i) + " of the file");
    return v;
}

// The lists are equal, so each step gives one same row. Checks 1 to 7 let their rows through and
// the eighth stops the walk before row 8: seven rows, eight checks. The pump count of 8 shows that
// the aborted step still pumped messages.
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
    // Progress texts are compared byte for byte, so the expected word has to be converted to code
    // page 932 first.
    const std::string done = cp932::FromUtf8("完了");
    EXPECT_EQ(progress.percents,
              (std::vector<std::string>{"0%" + done, "38%" + done, "76%" + done}));
    // One pump per element of the list, the end element included.
    EXPECT_EQ(progress.pumps, 26);
}

// --- Against the literal matcher on generated files -------------------------

class FileMaker {
  public:
    explicit FileMaker(uint32_t seed) : rng_(seed) {}
    // Gives 0 to n - 1, so n must be at least 1. All draws share one generator: adding, dropping
    // or moving a call changes every file and option drawn after it. The distribution's results
    // may also differ between standard libraries, so a round number is only comparable within one.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    std::string Line() {
        // Holds near twins (Value and value, "abc" and "abd"), closing lines with and without
        // indentation, blank lines and a two-byte text, so that generated files are full of close
        // calls for the similarity rules.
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
        // About one line in six gets one byte overwritten. The empty check keeps Pick from being
        // called with 0. In the Japanese line the byte may be half of a character, which leaves a
        // broken pair for the matcher to cope with.
        if (Pick(6) == 0 && !s.empty())
            s[static_cast<size_t>(Pick(static_cast<int>(s.size())))] = "aZ }q"[Pick(5)];
        return s;
    }
    Lines File(int n) {
        Lines v;
        for (int i = 0; i < n; ++i) v.push_back(Line());
        return v;
    }
    // Turns a file into a later state of itself: about six lines in ten stay as they are, and
    // replacing, deleting, inserting before and editing get one in ten each. An empty file can
    // still gain a line from the append at the end.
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
        // Values listed twice are drawn twice as often: "1" comes up in two rounds of five. The
        // thresholds and markers below are weighted the same way.
        const char* windows[] = {"1", "1", "2", "3", "0"};
        options.SameLineComp = windows[maker.Pick(5)];
        options.Upper = maker.Pick(2);
        options.SkipSpace = maker.Pick(4) != 0;
        options.DispLineNo = maker.Pick(2);
        const double thresholds[] = {0.75, 0.75, 0.5, 0.9, 1.0};
        options.SimilarityThreshold = thresholds[maker.Pick(5)];
        const char* markers[] = {"}", "}", "</", ""};
        options.ClosingMarker = markers[maker.Pick(4)];
        const char* widths[] = {"100", "12", "0"};
        options.DispColumn = widths[maker.Pick(3)];
        // Zero to 39 lines, so empty files turn up among the rounds as well.
        const Lines oldLines = maker.File(maker.Pick(40));
        // Equal lists too: they take the diagonal without a search.
        const int pairing = maker.Pick(8);
        // One round in eight pairs two independent files, one in eight uses equal lists, and the
        // other six edit the old file, where most lines still have a partner.
        const Lines newLines = pairing == 0   ? maker.File(maker.Pick(40))
                               : pairing == 1 ? oldLines
                                              : maker.Edit(oldLines);

        const reference::MatchResult ref =
            reference::MatchLines(WithEof(oldLines), WithEof(newLines), options);
        const Outcome out = RunMatch(oldLines, newLines, options);
        ASSERT_EQ(out.returned, ref.returned) << "round " << round;
        // Must come before the loop, which indexes the rows of both results by the literal
        // matcher's count.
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

// Pairs whose blocks the look-ahead passes by whole (see block_lines.h),
// with lines that agree only at a block's edge or the list's end: the rows
// are the literal matcher's, windows confirming the finds or not.
TEST(LineMatcherDifferentialTest, BlocksPassedByGiveTheLiteralRows) {
    for (uint32_t seed = 0; seed < 8; ++seed) {
        const testing::BlockLinesPair pair =
            testing::MakeBlockLinesPair(100 + seed, 120 + 30 * seed);
        // These lists already carry their end element. It is cut off here because RunMatch adds
        // its own, while the literal matcher below takes the lists whole.
        const Lines oldLines(pair.oldLines.begin(), pair.oldLines.end() - 1);
        const Lines newLines(pair.newLines.begin(), pair.newLines.end() - 1);
        for (const char* window : {"1", "3", "10"}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " window " + window);
            CompareOptions options;
            options.SameLineComp = window;
            // Over seeds 0 to 7, white space counts for 3 and 7, and Upper is set for 1, 4 and 7,
            // so seed 7 has both.
            options.SkipSpace = seed % 4 != 3;
            options.Upper = seed % 3 == 1;
            const reference::MatchResult ref =
                reference::MatchLines(pair.oldLines, pair.newLines, options);
            const Outcome out = RunMatch(oldLines, newLines, options);
            ASSERT_EQ(out.returned, ref.returned);
            ASSERT_EQ(out.rows.size(), ref.rows.size());
            for (size_t i = 0; i < ref.rows.size(); ++i) {
                ASSERT_EQ(out.kinds[i], ref.rows[i].kind) << "row " << i;
                ASSERT_EQ(out.rows[i], ref.rows[i].text) << "row " << i;
            }
        }
    }
}

// --- The shared look-ahead -------------------------------------------------

// Prose-like lines, each unlike every other: no look-ahead finds anything,
// so every search runs to the end of its list.
Lines Unrelated(uint32_t seed, int n) {
    static const char* const words[] = {"alpha",  "stone", "river",  "quiet",  "north",  "ember",
                                        "gravel", "linen", "orchid", "pepper", "saddle", "tundra"};
    std::mt19937 rng(seed);
    Lines v;
    for (int i = 0; i < n; ++i) {
        // The leading index keeps lines within one list distinct even if their words were to
        // repeat. Two lists from different seeds share only that prefix at the same position; the
        // nine words after it differ.
        std::string s = std::to_string(i) + ":";
        for (int w = 0; w < 9; ++w) s += std::string(" ") + words[rng() % std::size(words)];
        v.push_back(s);
    }
    return v;
}

// The ASSERT macros leave this helper only, not the test calling it, so the remaining plans are
// still run after a mismatch. The kinds are compared before the full rows, which makes a wrong
// decision show up as a short string.
void ExpectSameRows(const Outcome& a, const Outcome& b) {
    ASSERT_EQ(a.returned, b.returned);
    ASSERT_EQ(a.kinds, b.kinds);
    ASSERT_EQ(a.rows, b.rows);
    ASSERT_EQ(a.counters.ChangedLines, b.counters.ChangedLines);
    ASSERT_EQ(a.counters.AddedLines, b.counters.AddedLines);
    ASSERT_EQ(a.counters.DeletedLines, b.counters.DeletedLines);
}

// However a search is cut into chunks and shared out, the rows are those
// of one thread searching alone.
TEST(LineMatcherLookAheadTest, EveryPlanGivesTheRowsOfOneThread) {
    // threads, inline distances, shared from, chunk distances, poll work, and
    // some that give the keys behind the walk back as they go
    const LookAheadPlan plans[] = {
        {2, 1, 1, 1, 0, 16},  {4, 3, 1, 7},  {8, 16, 1, 64, 0, 100}, {3, 256, 1, 0},
        {0, 256, 0, 0, 0, 1}, {16, 1, 1, 2}, {4, 64, 500, 0}};
    FileMaker maker(5);
    struct Pair {
        Lines oldLines, newLines;
    };
    std::vector<Pair> pairs;
    // Six edited pairs of 300 to 599 old lines, short enough to go through every plan, including
    // those with tiny chunks.
    for (int i = 0; i < 6; ++i) {
        Lines old = maker.File(300 + maker.Pick(300));
        pairs.push_back({old, maker.Edit(old)});
    }
    // Searches that run to the end of long lists, and some that find far away.
    Lines unrelated = Unrelated(1, 1500);
    pairs.push_back({unrelated, Unrelated(2, 1500)});
    Lines late = Unrelated(3, 1200);
    // The only line the two lists share stands at index 700 in the old one and at the very end,
    // index 1200, in the new one. A search has to go far to find it.
    late.push_back(unrelated[700]);
    pairs.push_back({unrelated, late});
    // Blocks passed by whole, the finds at their edges.
    const testing::BlockLinesPair blocks = testing::MakeBlockLinesPair(7, 1400);
    pairs.push_back({Lines(blocks.oldLines.begin(), blocks.oldLines.end() - 1),
                     Lines(blocks.newLines.begin(), blocks.newLines.end() - 1)});
    // The last window is longer than these lists, so it reaches past their ends.
    const char* windows[] = {"1", "3", "999999"};
    for (size_t p = 0; p < pairs.size(); ++p) {
        for (const char* window : windows) {
            CompareOptions options;
            options.SameLineComp = window;
            options.Upper = static_cast<int>(p % 2);
            SilentProgress silent;
            // The yardstick: one thread, run once per pair and window, then compared with each
            // plan.
            const Outcome alone =
                RunMatch(pairs[p].oldLines, pairs[p].newLines, options, silent, {1, 256, 0, 0, 0});
            // For lists of more than 1000 old lines the plans with chunks of 1, 7 and 2 distances
            // are left out. A chunk value of 0 is kept, so four plans remain for those.
            for (const LookAheadPlan& plan : plans) {
                // Chunks of a distance or two are for the short lists.
                if (pairs[p].oldLines.size() > 1000 && plan.chunkDistances != 0 &&
                    plan.chunkDistances < 16)
                    continue;
                SCOPED_TRACE("pair " + std::to_string(p) + " window " + window + " threads " +
                             std::to_string(plan.threads) + " chunk " +
                             std::to_string(plan.chunkDistances));
                ExpectSameRows(
                    RunMatch(pairs[p].oldLines, pairs[p].newLines, options, silent, plan), alone);
            }
        }
    }
}

// An abort is seen inside one long search, from the calling thread only:
// the search is left, and the rows before it stay.
TEST(LineMatcherLookAheadTest, AbortIsSeenWithinALongSearch) {
    // The shared first line gives the first step its same row. The second step then faces 3000
    // unrelated lines on each side, a search long enough to be interrupted midway.
    Lines oldLines = Unrelated(11, 3000), newLines = Unrelated(12, 3000);
    oldLines.insert(oldLines.begin(), kL1);
    newLines.insert(newLines.begin(), kL1);
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        // Checks 1 and 2 are the steps' own; the third comes from inside the
        // second step's search.
        FakeProgress progress(2);
        // The poll work of 100 in the plan makes the search ask for an abort while it runs, with
        // one thread as well as with four.
        const Outcome out = RunMatch(oldLines, newLines, {}, progress, {threads, 16, 1, 64, 100});
        EXPECT_EQ(out.kinds, " ");
        EXPECT_EQ(out.returned, 1);
        // Exactly three: once the abort has been seen, the matcher must not ask again on its way
        // out.
        EXPECT_EQ(progress.checks, 3);
        EXPECT_GT(progress.pumps, 2);
        // Worker threads must leave the progress object alone; pumping and checking belong to the
        // thread that called the matcher.
        EXPECT_FALSE(progress.otherThread);
    }
}

}  // namespace
}  // namespace pelmoraw
