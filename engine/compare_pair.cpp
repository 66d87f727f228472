/*
 * Compares one pair of files and appends its block of rows, its summary entry and its counts to
 * the results of a run. ComparePair first has LoadPair fill into.Pair with both sides' lines and
 * load states, then has WritePairBlock turn that state into output. The order matters: the block
 * takes its line totals, comment counts and the choice of matcher from what loading left in Pair.
 * A side that did not open gets a message in place of the matching. Summary entries keep numbers,
 * and their text is formatted only when it is asked for.
 */
#include "engine/compare_pair.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "engine/binary_dump.h"
#include "engine/build_row.h"
#include "engine/minimal_matcher.h"
#include "engine/row_layout.h"
#include "engine/text_format.h"
#include "engine/text_side.h"
#include "engine/texts.h"
#include "platform/file_reader.h"
#include "platform/file_system.h"
#include "platform/read_problem.h"

namespace pelmoraw {

namespace {

// " *** <label> = %5d ***": the count rows of every pair, without a
// formatted print (a number right-aligned in five columns, its sign too),
// in room of their own: five of them for every pair.
class CountRow {
  public:
    // A count of 7 for "CHANGED  LINES" gives " *** CHANGED  LINES =     7 ***", and -12 is padded
    // to "  -12". A number of more than five characters is written in full and widens the row.
    CountRow(std::string_view label, int count) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
        const size_t size = static_cast<size_t>(end - digits);
        Put(" *** ");
        Put(label.substr(0, kLabelRoom));
        Put(" = ");
        // The test is needed because substr throws when its start lies past the end of the five
        // blanks, as it would for a six-digit count.
        if (size < 5) Put(std::string_view("     ").substr(size));
        Put(std::string_view(digits, size));
        Put(" ***");
    }
    // The view points into this object, so it must not be used after the CountRow is gone.
    operator std::string_view() const { return {text_, size_}; }

  private:
    // The labels are the fixed ones of the count rows.
    static constexpr size_t kLabelRoom = 32;
    // Nothing is checked here: the constructor has to keep the sum of its pieces within text_.
    void Put(std::string_view s) {
        std::memcpy(text_ + size_, s.data(), s.size());
        size_ += s.size();
    }
    // Besides the label, the pieces take at most 5 + 3 + 11 + 4 = 23 bytes, the 11 being the
    // longest 32-bit int with its sign.
    char text_[kLabelRoom + 40];
    size_t size_ = 0;
};

// The dash rule of a pair's block: the same for every pair of a run, so
// made once per thread for the widths of the last run.
const std::string& RuleRow(int ruleWidth, RowGeometry geometry) {
    // The caller gets a reference to this row, and a later call on the same thread with other
    // widths rewrites it. It is therefore good for one pair's block, not for keeping.
    thread_local struct {
        int ruleWidth = -1;
        RowGeometry geometry;
        std::string row;
    } made;
    if (made.ruleWidth != ruleWidth || made.geometry.width != geometry.width ||
        made.geometry.lineNumbers != geometry.lineNumbers) {
        const std::string dash(ruleWidth > 0 ? static_cast<size_t>(ruleWidth) : 0, '-');
        made.row =
            BuildRow(RowLayout::TwoTexts, dash, kNoLineNumber, dash, kNoLineNumber, geometry);
        // The widths are recorded after the row is built, so if building throws, the old widths
        // still stand beside the old row.
        made.ruleWidth = ruleWidth;
        made.geometry = geometry;
    }
    return made.row;
}

// A row of the step-count table: names as given, the rest from row.
std::string FormatNamedRow(std::string_view oldName, std::string_view newName,
                           const SummaryRowValues& row) {
    // The values fill the format's places by position: the old side's four, the new side's four,
    // then the result and the three change counts. A change of order here must be matched in the
    // format text.
    return FormatText(
        texts::SummaryRowFormat(),
        {oldName, row.Old.Executable, row.Old.Comment, row.Old.Total, newName, row.New.Executable,
         row.New.Comment, row.New.Total, row.Result, row.Changed, row.Added, row.Deleted});
}

// The problem loading told about one side, as the result keeps it.
void AddReportedProblem(const SideLoad& side, const std::string& path,
                        std::vector<RunProblem>& problems) {
    switch (side.reported) {
        case SideReport::None: break;
        case SideReport::Unreadable:
            problems.push_back(RunProblem::Unreadable(path, side.problem, side.errorNumber));
            break;
        case SideReport::CutShort:
            problems.push_back(RunProblem::CutShort(path, side.errorNumber));
            break;
    }
}

}  // namespace

// The result is a view into path and lives no longer than it. A path without a separator comes
// back whole, and one that ends in a separator gives an empty name.
std::string_view FileNameOf(std::string_view path) {
    const size_t slash = path.rfind(platform::kPathSeparator);
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string FormatSummaryRow(const SummaryRowValues& row) {
    return FormatNamedRow(FileNameOf(row.OldPath), FileNameOf(row.NewPath), row);
}

// The totals use the same format as the pair rows, so their columns line up. Blanks stand in for
// the new file's name and the result, which a total does not have.
std::string FormatTotalsRow(const RunTotals& t) {
    return FormatNamedRow(texts::Total(), " ",
                          {.Old = t.OldSteps(),
                           .New = t.NewSteps(),
                           .Result = " ",
                           .Changed = t.TotalChanged,
                           .Added = t.TotalAdded,
                           .Deleted = t.TotalDeleted});
}

// Entries made by WritePairBlock carry values and no Row, so they are formatted here on each call.
// An entry of another origin, or one with a Row already, returns Row as it is.
std::string SummaryEntry::Text() const {
    return From == Origin::Pair && Row.empty() ? FormatSummaryRow(Values) : Row;
}

// Each total is added by name, so a field added to RunTotals needs its own line here or the run's
// sum will miss it.
RunTotals& RunTotals::operator+=(const RunTotals& other) {
    TotalOldLines += other.TotalOldLines;
    TotalOldCommentLines += other.TotalOldCommentLines;
    TotalNewLines += other.TotalNewLines;
    TotalNewCommentLines += other.TotalNewCommentLines;
    TotalChanged += other.TotalChanged;
    TotalAdded += other.TotalAdded;
    TotalDeleted += other.TotalDeleted;
    return *this;
}

void ComparePair(const CompareOptions& options, const platform::FilePath& oldPath,
                 const platform::FilePath& newPath, bool binary, CompareResults& into,
                 CompareProgress& progress, const PairStreams& streams,
                 const LookAheadPlan& search) {
    // Set before loading, so that the message already names this pair while its files are read.
    progress.SetMessage(FormatText(texts::ComparingFormat(), {oldPath.shown, newPath.shown}));
    LoadPair(options, oldPath, newPath, binary, into.Pair, progress, streams);
    WritePairBlock(options, oldPath.shown, newPath.shown, into, progress, search);
}

void LoadPair(const CompareOptions& options, const platform::FilePath& oldPath,
              const platform::FilePath& newPath, bool binary, PairResult& pair,
              CompareProgress& progress, const PairStreams& streams) {
    // The previous pair's lines go before this pair's are loaded.
    pair = PairResult{};
    // Only the text branch sets SidesEqual and the comment counts. For a binary pair they keep the
    // values of the fresh PairResult.
    if (binary) {
        BinaryPairLoad loaded = LoadBinaryPair(oldPath, newPath, options.DumpBytes(), pair.OldLines,
                                               pair.NewLines, streams);
        pair.oldLoad = loaded.oldSide;
        pair.newLoad = loaded.newSide;
        auto report = [&](const platform::FilePath& path, SideLoad& side) {
            // A missing file is not reported as a problem, since the block says so with its own
            // message. Other failures to open are reported at once and marked, so that
            // WritePairBlock also puts them in the problem list.
            if (side.Opened() || side.problem == platform::ReadProblem::Missing) return;
            side.reported = SideReport::Unreadable;
            progress.ReportUnreadable(path.shown, side.problem, side.errorNumber);
        };
        report(oldPath, pair.oldLoad);
        report(newPath, pair.newLoad);
    } else {
        const int tab = options.TabWidth();
        // A stream's bytes serve every run that compares it: each takes a copy.
        auto read = [](const platform::FilePath& path, const OperandStream* stream) {
            return stream ? stream->Bytes().Copy() : platform::ReadWholeFile(path);
        };
        // The old side must be loaded first, because its lines, comment count and load state are
        // what the new side may be made from.
        pair.oldLoad = LoadTextSide(oldPath, read(oldPath, streams.Old), tab, options.Comment,
                                    pair.OldLines, pair.OldCommentLines, progress);
        // Most pairs of a tree have equal bytes: the new side is then made
        // from the old one's lines instead of being loaded again.
        platform::FileBytes newBytes = read(newPath, streams.New);
        pair.SidesEqual =
            LoadTextSideAsLoaded({pair.oldLoad, pair.OldLines, pair.OldCommentLines}, newBytes,
                                 pair.newLoad, pair.NewLines, pair.NewCommentLines);
        // The new bytes are given away only here, after the comparison with the old side has
        // finished with them.
        if (!pair.SidesEqual)
            pair.newLoad = LoadTextSide(newPath, std::move(newBytes), tab, options.Comment,
                                        pair.NewLines, pair.NewCommentLines, progress);
    }
}

void WritePairBlock(const CompareOptions& options, const std::string& oldPath,
                    const std::string& newPath, CompareResults& into, CompareProgress& progress,
                    const LookAheadPlan& search) {
    PairResult& pair = into.Pair;
    AddReportedProblem(pair.oldLoad, oldPath, into.Problems);
    AddReportedProblem(pair.newLoad, newPath, into.Problems);
    const int ruleWidth = options.RuleWidth();
    ResultListing& listing = into.Listing;
    // Taken before the push, so it is the index of the entry added next: with two pairs already
    // listed, this one is 2. The start row likewise is the row count before the block, which makes
    // it the index of the first rule.
    const int32_t pairIndex = static_cast<int32_t>(listing.FileStartRows.size());
    listing.FileStartRows.push_back(static_cast<int32_t>(listing.RowCount()));

    const RowGeometry geometry{options.DispWidth(), options.DispLineNo == 1};
    auto appendTwo = [&](std::string_view left, std::string_view right, RowKind kind) {
        AppendBuiltRow(listing, kind, RowLayout::TwoTexts, left, kNoLineNumber, right,
                       kNoLineNumber, geometry);
    };
    const std::string& rule = RuleRow(ruleWidth, geometry);
    listing.Append(rule, RowKind::Info);
    appendTwo(oldPath, newPath, RowKind::FileName);
    listing.Append(rule, RowKind::Info);

    // The line count is one less than the number of entries, so 11 entries mean 10 lines. Totals
    // are worked out for a side that did not open as well, but no branch below uses them.
    const int oldTotal = static_cast<int>(pair.OldLines.size()) - 1;
    const int newTotal = static_cast<int>(pair.NewLines.size()) - 1;
    const int oldComments = pair.OldCommentLines;
    const int newComments = pair.NewCommentLines;
    const StepCounts oldSteps = StepCounts::Of(oldTotal, oldComments);
    const StepCounts newSteps = StepCounts::Of(newTotal, newComments);
    const CountRow oldCount("OLD      LINES", oldTotal);
    const CountRow newCount("NEW      LINES", newTotal);
    // The unchanged mark is off unless asked for, so a pair with a missing side is never marked as
    // unchanged.
    auto addSummary = [&](const SummaryRowValues& row, bool unchanged = false) {
        into.SummaryRows.push_back(SummaryEntry{.From = SummaryEntry::Origin::Pair,
                                                .Unchanged = unchanged,
                                                .PairIndex = pairIndex,
                                                .Values = row});
    };
    // Pairs with one side fill this whatever CountStep says. A pair with both sides fills it only
    // when CountStep is 1, and otherwise adds nothing to the run's totals.
    RunTotals added;

    if (pair.oldLoad.Opened() && pair.newLoad.Opened()) {
        const TextLines &o = pair.OldLines, &n = pair.NewLines;
        // SidesEqual is tested first, so Align has a say only when the sides were not found equal,
        // and the search plan reaches only MatchLines. The matcher also fills the counters in
        // pair, so it must run before they are read below.
        pair.PairRows = static_cast<int32_t>(
            pair.SidesEqual      ? MatchEqualLines(o, n, options, listing, pair, progress)
            : options.Align == 1 ? MatchLinesMinimal(o, n, options, listing, pair, progress)
                                 : MatchLines(o, n, options, listing, pair, progress, search));
        listing.Append(rule, RowKind::Info);
        // With another setting, a pair with both sides gets neither count rows nor a summary
        // entry, though its matched rows are still listed.
        if (options.CountStep == 1) {
            const MatchCounters& c = pair;
            appendTwo(oldCount, newCount, RowKind::Info);
            listing.Append(CountRow("CHANGED  LINES", c.ChangedLines), RowKind::Info);
            listing.Append(CountRow("ADDED    LINES", c.AddedLines), RowKind::Info);
            listing.Append(CountRow("DELETED  LINES", c.DeletedLines), RowKind::Info);
            // A cut pair shows the counts reached and never reads as unchanged.
            const bool changed = c.ChangedLines || c.AddedLines || c.DeletedLines || c.Cut;
            // Cut is tested first: a pair cut before any difference was counted has three zero
            // counts, yet must read as cut.
            const std::string& result = c.Cut     ? texts::ResultCut()
                                        : changed ? texts::ResultChanged()
                                                  : texts::ResultUnchanged();
            addSummary({.OldPath = oldPath,
                        .Old = oldSteps,
                        .NewPath = newPath,
                        .New = newSteps,
                        .Result = result,
                        .Changed = changed ? c.ChangedLines : 0,
                        .Added = changed ? c.AddedLines : 0,
                        .Deleted = changed ? c.DeletedLines : 0},
                       !changed);
            added = RunTotals{.TotalOldLines = oldTotal,
                              .TotalOldCommentLines = oldComments,
                              .TotalNewLines = newTotal,
                              .TotalNewCommentLines = newComments,
                              .TotalChanged = c.ChangedLines,
                              .TotalAdded = c.AddedLines,
                              .TotalDeleted = c.DeletedLines};
        }
        const MatchCounters& c = pair;
        // Outside the CountStep test, so it works without count rows too. The matcher found
        // nothing to show, but the load states may still tell of a difference in the bytes, and
        // the pair is then recorded with its causes. A cut pair is left out because its zero
        // counts do not speak for the whole pair.
        if (!c.Cut && !c.ChangedLines && !c.AddedLines && !c.DeletedLines) {
            if (const HiddenBytes causes = UnshownDifference(pair.oldLoad, pair.newLoad))
                into.Unshown.push_back(UnshownPair{.PairIndex = pairIndex,
                                                   .Causes = causes,
                                                   .OldPath = oldPath,
                                                   .NewPath = newPath});
        }
    } else if (pair.oldLoad.Opened()) {
        listing.Append(texts::NoNewFile(), RowKind::Info);
        listing.Append(rule, RowKind::Info);
        appendTwo(oldCount, "", RowKind::Info);
        // Without a new file every old line counts as deleted, comment lines included: 10 lines of
        // which 3 are comments give Deleted = 10.
        addSummary({.OldPath = oldPath,
                    .Old = oldSteps,
                    .NewPath = newPath,
                    .Result = texts::ResultNoNew(),
                    .Deleted = oldTotal});
        added.TotalOldLines = oldTotal;
        added.TotalDeleted = oldTotal;
        added.TotalOldCommentLines = oldComments;
    } else if (pair.newLoad.Opened()) {
        listing.Append(texts::NoOldFile(), RowKind::Info);
        listing.Append(rule, RowKind::Info);
        appendTwo("", newCount, RowKind::Info);
        // The mirror case: every new line counts as added, and the old side's steps are left
        // unset.
        addSummary({.OldPath = oldPath,
                    .NewPath = newPath,
                    .New = newSteps,
                    .Result = texts::ResultNoOld(),
                    .Added = newTotal});
        added.TotalNewLines = newTotal;
        added.TotalAdded = newTotal;
        added.TotalNewCommentLines = newComments;
    } else {
        // This block ends with the message, without a closing rule or counts, but the pair still
        // gets its summary entry.
        listing.Append(texts::NoFiles(), RowKind::Info);
        addSummary({.OldPath = oldPath, .NewPath = newPath, .Result = texts::ResultNeither()});
    }
    // The one place where a pair reaches the run's totals, after every branch, so each pair is
    // added once.
    into.Totals += added;
    // The same width the rows above were built with, so it has to come from the same options.
    listing.DisplayWidth = options.DispWidth();
}

}  // namespace pelmoraw
