#include "engine/compare_run.h"

#include <string>
#include <utility>

#include "engine/all_same_rule.h"
#include "engine/classify_file.h"
#include "engine/pair_pipeline.h"
#include "engine/run_problems.h"
#include "engine/texts.h"
#include "platform/file_reader.h"
#include "platform/file_system.h"

namespace pelmoraw {

namespace {

// Each path once, in the order told.
std::vector<RunProblem> EachPathOnce(std::vector<RunProblem> told) {
    RunProblems once;
    for (RunProblem& p : told) once.Add(std::move(p));
    return once.Items();
}

RowKind SummaryKind(const SummaryEntry& e) {
    switch (e.From) {
        case SummaryEntry::Origin::DirectoryPaths: return RowKind::Separator;
        case SummaryEntry::Origin::DirectoryRule:
            // A rule too short to read as one is shown like a changed row.
            return e.Row.find("-----") != std::string::npos ? RowKind::Info : RowKind::Changed;
        case SummaryEntry::Origin::Problem: return RowKind::Changed;
        case SummaryEntry::Origin::Pair: break;
    }
    return e.Unchanged ? RowKind::Info : RowKind::Changed;
}

void AppendSummaryBlock(CompareResults& run) {
    ResultListing& listing = run.Listing;
    if (run.SummaryRows.empty()) return;
    listing.Append("", RowKind::Separator);
    listing.Append(texts::SummaryHeader(), RowKind::Info);
    for (const SummaryEntry& e : run.SummaryRows) listing.Append(e.Text(), SummaryKind(e));
    listing.Append(FormatTotalsRow(run.Totals), RowKind::Info);
}

// Two folders: the pairs the walk finds are compared (ahead, on workers) as
// it goes on, and taken in walk order.
void CompareFolders(const CompareRequest& request, CompareProgress& progress, const RunPlan& plan,
                    RunResult& result) {
    const CompareOptions& options = request.Options;
    PairsAhead ahead(options, plan.PairWorkers);
    DirectoryWalker walker(options, request.Named.Old, request.Named.New, progress, result.Walk);
    CompareWalk(options, result.Walk, &walker, ahead, progress, result);
    result.Inputs = RunInputs(result.Walk.Entries);
}

// The operands themselves as one pair.
void CompareOperands(const CompareRequest& request, CompareProgress& progress, RunResult& result) {
    const Operands& named = request.Named;
    result.Inputs = {named.Old.native, named.New.native};
    // A stream (standard input, /dev/null, a pipe) has no name to judge by:
    // the other side's name decides.
    const bool newIsStream = named.NewStream || platform::IsStandardInput(named.New.shown);
    const FileClass c = ClassifyFile(newIsStream ? named.Old : named.New, request.Options);
    // Only a text extension makes a text pair; anything else is dumped.
    const bool binary = !c.listed || c.binary;
    ComparePair(request.Options, named.Old, named.New, binary, result, progress,
                PairStreams{.Old = named.OldStream.get(), .New = named.NewStream.get()});
}

}  // namespace

std::string RunInputs::operator[](size_t i) const {
    // A run has the names of its operands or those of its walk, never both.
    if (!names_.empty()) return names_[i];
    const size_t entry = walk_.PairEntry(i / 2);
    return i % 2 == 0 ? walk_.OldNative(entry) : walk_.NewNative(entry);
}

RunInputs::operator std::vector<std::string>() const {
    std::vector<std::string> all;
    all.reserve(size());
    for (size_t i = 0; i < size(); ++i) all.push_back((*this)[i]);
    return all;
}

RunResult RunComparison(const CompareRequest& request, CompareProgress& progress,
                        const RunPlan& plan) {
    RunResult result;
    AllSameRule allSame(request.Options);
    result.Listing.StreamTo(plan.Stream, &allSame);

    const platform::FilePath& oldPath = request.Named.Old;
    if (!platform::IsStandardInput(oldPath.shown) &&
        platform::GetPathKind(oldPath) == platform::PathKind::Directory) {
        if (platform::GetPathKind(request.Named.New) == platform::PathKind::Directory)
            CompareFolders(request, progress, plan, result);
    } else {
        CompareOperands(request, progress, result);
    }

    result.AllSame = allSame.Applies(result);
    if (result.AllSame) {
        AllSameRule::Replace(result);
    } else {
        result.Listing.SummaryStartRow = static_cast<int32_t>(result.Listing.RowCount());
        AppendSummaryBlock(result);
    }
    // What the rule held back goes on now, and nothing after the run.
    result.Listing.PassOn();
    result.Listing.StreamTo(nullptr);
    result.Problems = EachPathOnce(std::move(result.Problems));
    return result;
}

}  // namespace pelmoraw
