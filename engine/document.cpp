#include "engine/document.h"

#include <algorithm>

#include "engine/classify_file.h"
#include "engine/compare_pair.h"
#include "engine/result_listing.h"
#include "engine/texts.h"
#include "platform/file_reader.h"
#include "platform/file_system.h"

namespace pelmoraw {

namespace {
SilentProgress& Silent() {
    static SilentProgress silent;
    return silent;
}

// Marks a run in progress for its whole extent, whatever way it leaves.
class RunGuard {
  public:
    explicit RunGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunGuard() { flag_ = false; }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

  private:
    bool& flag_;
};
}  // namespace

CPelmorawDoc::CPelmorawDoc(const CompareDefaultsSource* defaults)
    : defaults_(defaults), progress_(&Silent()) {
    LoadCompareDefaults();
}

void CPelmorawDoc::SetProgress(CompareProgress* progress) {
    progress_ = progress ? progress : &Silent();
}

bool CPelmorawDoc::LoadCompareDefaults() {
    if (comparing_) return false;
    Listing.ClearRows();
    // Options without a settings key take their fixed values; the others
    // those of the settings file, or the built-in defaults without one.
    Options = CompareOptions{};
    if (defaults_) defaults_->ReadCompareDefaults(Options);
    return true;
}

bool CPelmorawDoc::OnNewDocument() {
    if (comparing_) return false;
    Pair = PairResult{};
    SummaryRows.clear();
    Unshown.clear();
    RunInputs.clear();
    m_nDropCount = 0;
    LoadCompareDefaults();
    // No index may point into the rows just emptied.
    Listing.Clear();
    Listing.SummaryStartRow = 0;
    if (UpdateAllViews) UpdateAllViews();
    return true;
}

bool CPelmorawDoc::StartCompare() {
    // A nested run would rebuild the listing under the one still matching.
    if (comparing_) return false;
    RunGuard guard(comparing_);

    progress_->Open();
    try {
        CompareAndSummarise();
    } catch (...) {
        // A run that cannot finish (memory ran out) leaves no half listing
        // behind; the caller reports why.
        Listing.Clear();
        Listing.SummaryStartRow = 0;
        SummaryRows.clear();
        Totals = RunTotals{};
        Pair = PairResult{};
        progress_->Close();
        if (UpdateAllViews) UpdateAllViews();
        throw;
    }
    progress_->Close();
    if (UpdateAllViews) UpdateAllViews();
    return true;
}

void CPelmorawDoc::CompareAndSummarise() {
    Listing.Clear();
    SummaryRows.clear();
    Totals = RunTotals{};
    Unshown.clear();

    RunInputs.clear();
    const platform::FilePath oldFile = Names.Resolve(Options.OldPath);
    const platform::FilePath newFile = Names.Resolve(Options.NewPath);
    if (!platform::IsStandardInput(oldFile.shown) &&
        platform::GetPathKind(oldFile) == platform::PathKind::Directory) {
        if (platform::GetPathKind(newFile) == platform::PathKind::Directory) {
            CompareDirectories(oldFile, newFile);
            for (const WalkEntry& e : WalkEntries) {
                if (!e.IsPair()) continue;
                RunInputs.push_back(e.OldNative);
                RunInputs.push_back(e.NewNative);
            }
        }
    } else {
        RunInputs = {oldFile.native, newFile.native};
        // Standard input has no name to judge: the other side's name decides.
        const bool newIsInput = platform::IsStandardInput(newFile.shown);
        FileClass c = ClassifyFile(newIsInput ? oldFile : newFile, Options);
        // Only a text extension makes a text pair; anything else is dumped.
        const bool binary = !c.listed || c.binary;
        ComparePair(Options, oldFile, newFile, binary, *this, *progress_);
    }

    const RunTotals& t = Totals;
    // A walk that could not read everything has not shown all to be the same.
    const bool problems = std::any_of(SummaryRows.begin(), SummaryRows.end(), [](const auto& e) {
        return e.From == SummaryEntry::Origin::Problem;
    });
    const bool allSame = Options.SameAllSkip == 1 && t.TotalOldLines != 0 && t.TotalNewLines != 0 &&
                         t.TotalChanged == 0 && t.TotalAdded == 0 && t.TotalDeleted == 0 &&
                         !problems;
    if (allSame) {
        Listing.Clear();
        SummaryRows.clear();
        Totals = RunTotals{};
        Listing.Append(texts::AllSame(), RowKind::Info);
    } else {
        Listing.SummaryStartRow = static_cast<int32_t>(Listing.RowCount());
        AppendSummaryBlock();
    }
}

namespace {
RowKind SummaryKind(const SummaryEntry& e) {
    switch (e.From) {
        case SummaryEntry::Origin::DirectoryPaths: return RowKind::Separator;
        case SummaryEntry::Origin::DirectoryRule:
            // A rule too short to read as one is shown like a changed row.
            return e.Text.find("-----") != std::string::npos ? RowKind::Info : RowKind::Changed;
        case SummaryEntry::Origin::Problem: return RowKind::Changed;
        case SummaryEntry::Origin::Pair: break;
    }
    return e.Unchanged ? RowKind::Info : RowKind::Changed;
}
}  // namespace

void CPelmorawDoc::AppendSummaryBlock() {
    if (SummaryRows.empty()) return;
    Listing.Append("", RowKind::Separator);
    Listing.Append(texts::SummaryHeader(), RowKind::Info);
    for (const SummaryEntry& e : SummaryRows) Listing.Append(e.Text, SummaryKind(e));
    const RunTotals& t = Totals;
    Listing.Append(FormatSummaryRow({.OldName = texts::Total(),
                                     .Old = StepCounts::Of(t.TotalOldLines, t.TotalOldCommentLines),
                                     .NewName = " ",
                                     .New = StepCounts::Of(t.TotalNewLines, t.TotalNewCommentLines),
                                     .Result = " ",
                                     .Changed = t.TotalChanged,
                                     .Added = t.TotalAdded,
                                     .Deleted = t.TotalDeleted}),
                   RowKind::Info);
}

int CPelmorawDoc::FindSummaryIndex(std::string_view text) const {
    for (const SummaryEntry& e : SummaryRows)
        if (e.From == SummaryEntry::Origin::Pair && e.Text == text) return e.PairIndex;
    return -1;
}

}  // namespace pelmoraw
