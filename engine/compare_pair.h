// The pair step: one old file against one new file, written as the pair's
// block into a listing, with its summary row and its share of the run totals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compare_options.h"
#include "engine/line_matcher.h"
#include "engine/pair_streams.h"
#include "engine/progress.h"
#include "engine/result_listing.h"
#include "engine/run_problems.h"
#include "engine/side_load.h"
#include "engine/text_lines.h"
#include "engine/text_side.h"
#include "platform/file_system.h"

namespace pelmoraw {

// The program step counts of one side of a summary row.
struct StepCounts {
    int Executable = 0;
    int Comment = 0;
    int Total = 0;

    // Total lines, of which comments are comment lines.
    [[nodiscard]] static constexpr StepCounts Of(int total, int comments) {
        return {total - comments, comments, total};
    }
};

// What one row of the step-count table shows, as values, for the row's text
// and for readers that want the numbers rather than the text (code page
// 932); a side that was not read counts nothing. A folder row keeps its two
// folders in the paths, a problem row its path in OldPath.
struct SummaryRowValues {
    std::string OldPath{};  // as shown; the row names its last component
    StepCounts Old{};
    std::string NewPath{};
    StepCounts New{};
    std::string Result{};
    int Changed = 0;
    int Added = 0;
    int Deleted = 0;
};

// One row of the summary block, with where it came from: the kind of a row
// and the jump to its pair follow its origin, never the bytes of its text.
struct SummaryEntry {
    // Problem: a folder or path of a walk that could not be read.
    enum class Origin { Pair, DirectoryRule, DirectoryPaths, Problem };
    // The row's text: that of a pair row is made from Values when it is
    // read, so a walk of many pairs keeps each row's values only.
    [[nodiscard]] std::string Text() const;
    std::string Row{};  // the text of a row that Values do not make
    Origin From = Origin::Pair;
    bool Unchanged = false;   // a pair row whose result is "unchanged"
    int32_t PairIndex = -1;   // a pair row: its index in FileStartRows
    SummaryRowValues Values;  // what Text shows
};

// What the pair being compared leaves behind until the next pair starts:
// its loaded lines and its counters (ChangedLines, AddedLines and
// DeletedLines come from the matcher).
struct PairResult : MatchCounters {
    // Each list ends with the end element "[EOF]".
    TextLines OldLines;
    TextLines NewLines;
    // What loading each side found: read or why not, bytes its lines hide.
    SideLoad oldLoad;
    SideLoad newLoad;
    // The new side was made from the old side's lines (the files' bytes are
    // equal), so the lists are equal line for line.
    bool SidesEqual = false;
    int32_t PairRows = 0;  // rows the matcher appended
    int32_t OldCommentLines = 0;
    int32_t NewCommentLines = 0;
};

// The sums over the pairs of a run, shown in the totals row.
struct RunTotals {
    int32_t TotalOldLines = 0;
    int32_t TotalOldCommentLines = 0;
    int32_t TotalNewLines = 0;
    int32_t TotalNewCommentLines = 0;
    int32_t TotalChanged = 0;
    int32_t TotalAdded = 0;
    int32_t TotalDeleted = 0;

    RunTotals& operator+=(const RunTotals& other);
    [[nodiscard]] bool operator==(const RunTotals&) const = default;
    [[nodiscard]] StepCounts OldSteps() const {
        return StepCounts::Of(TotalOldLines, TotalOldCommentLines);
    }
    [[nodiscard]] StepCounts NewSteps() const {
        return StepCounts::Of(TotalNewLines, TotalNewCommentLines);
    }
};

// A pair whose listing shows no difference though its files' bytes differ
// where the lines cannot show it (see HiddenBytes).
struct UnshownPair {
    int32_t PairIndex = -1;  // into FileStartRows
    HiddenBytes Causes = 0;
    std::string OldPath;  // as shown
    std::string NewPath;
};

// Everything a run writes. The run's result is one; a pair compared on a
// worker thread fills one of its own, which then joins the run's.
struct CompareResults {
    ResultListing Listing;
    std::vector<SummaryEntry> SummaryRows;
    RunTotals Totals;
    PairResult Pair;  // the last pair compared
    std::vector<UnshownPair> Unshown;
    // The paths that could not be read, or not to their end, in the order
    // they were told (a path may come more than once).
    std::vector<RunProblem> Problems;
};

// Compares the pair and appends its block to into.Listing (header rows, the
// matched rows, count rows), its summary row to into.SummaryRows, its
// counts to into.Totals and what of its files could not be read to
// into.Problems; into.Pair is replaced by this pair's. The progress
// gets the pair's message first. A pair whose matching is cut short by an
// abort keeps the rows made so far and its summary result reads "cut".
// The files are read by their file system names, or from streams; rows and
// messages show the shown paths. search: how the matcher's look-ahead goes
// about its work.
void ComparePair(const CompareOptions& options, const platform::FilePath& oldPath,
                 const platform::FilePath& newPath, bool binary, CompareResults& into,
                 CompareProgress& progress, const PairStreams& streams = {},
                 const LookAheadPlan& search = {});

// The two halves of ComparePair after its message, for a caller that writes
// the block of a pair loaded elsewhere.
// Loads both sides into pair, which is reset first.
void LoadPair(const CompareOptions& options, const platform::FilePath& oldPath,
              const platform::FilePath& newPath, bool binary, PairResult& pair,
              CompareProgress& progress, const PairStreams& streams = {});
// Matches the loaded into.Pair and writes the pair's block, summary row,
// totals and the problems its loading met.
void WritePairBlock(const CompareOptions& options, const std::string& oldPath,
                    const std::string& newPath, CompareResults& into, CompareProgress& progress,
                    const LookAheadPlan& search = {});

// The last component of a path as shown (what a pair's summary row names).
[[nodiscard]] std::string_view FileNameOf(std::string_view path);

// A pair's row of the step-count table, each side named by the last
// component of its path.
[[nodiscard]] std::string FormatSummaryRow(const SummaryRowValues& row);
// The totals row of the step-count table.
[[nodiscard]] std::string FormatTotalsRow(const RunTotals& totals);

}  // namespace pelmoraw
