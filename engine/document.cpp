#include "engine/document.h"

#include <utility>

#include "engine/compare_run.h"
#include "engine/result_listing.h"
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

// The name handed in for a path while the path still shows as it did, else
// the path's own text as the file system names it.
platform::FilePath NamedOrShown(const platform::FilePath& named, const std::string& shown) {
    return named.shown == shown ? named : platform::FilePath(shown);
}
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
    Result.Listing.ClearRows();
    // Options without a settings key take their fixed values; the others
    // those of the settings file, or the built-in defaults without one.
    Options = CompareOptions{};
    named_ = Operands{};
    if (defaults_) defaults_->ReadCompareDefaults(Options);
    return true;
}

bool CPelmorawDoc::OnNewDocument() {
    if (comparing_) return false;
    m_nDropCount = 0;
    LoadCompareDefaults();
    // No index may point into the rows just emptied.
    Result = RunResult{};
    if (UpdateAllViews) UpdateAllViews();
    return true;
}

void CPelmorawDoc::SetOldOperand(platform::FilePath path) {
    Options.OldPath = path.shown;
    named_.Old = std::move(path);
    named_.OldStream = nullptr;
}

void CPelmorawDoc::SetNewOperand(platform::FilePath path) {
    Options.NewPath = path.shown;
    named_.New = std::move(path);
    named_.NewStream = nullptr;
}

void CPelmorawDoc::SetOperands(Operands operands) {
    Options.OldPath = operands.Old.shown;
    Options.NewPath = operands.New.shown;
    named_ = std::move(operands);
}

Operands CPelmorawDoc::NamedOperands() const {
    const bool oldKept = named_.Old.shown == Options.OldPath;
    const bool newKept = named_.New.shown == Options.NewPath;
    return Operands{NamedOrShown(named_.Old, Options.OldPath),
                    NamedOrShown(named_.New, Options.NewPath), oldKept ? named_.OldStream : nullptr,
                    newKept ? named_.NewStream : nullptr};
}

CompareRequest CPelmorawDoc::Request() const {
    return RequestFromOperands(Options, NamedOperands());
}

bool CPelmorawDoc::StartCompare() {
    // A nested run would rebuild the listing under the one still matching.
    if (comparing_) return false;
    RunGuard guard(comparing_);

    // The all-same rule leaves the summary's place as it was.
    const int32_t summaryPlace = Result.Listing.SummaryStartRow;
    // The views show the listing emptied while the run goes.
    Result = RunResult{};
    progress_->Open();
    try {
        Result = RunComparison(Request(), *progress_, Plan);
    } catch (...) {
        // A run that cannot finish (memory ran out) leaves no half listing
        // behind; the caller reports why.
        Result = RunResult{};
        progress_->Close();
        if (UpdateAllViews) UpdateAllViews();
        throw;
    }
    if (Result.AllSame) Result.Listing.SummaryStartRow = summaryPlace;
    progress_->Close();
    if (UpdateAllViews) UpdateAllViews();
    return true;
}

int CPelmorawDoc::FindSummaryIndex(std::string_view text) const {
    for (const SummaryEntry& e : Result.SummaryRows)
        if (e.From == SummaryEntry::Origin::Pair && e.Text() == text) return e.PairIndex;
    return -1;
}

}  // namespace pelmoraw
