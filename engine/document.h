// The compare document: options, the compare command and the results of the
// last run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compare_options.h"
#include "engine/compare_pair.h"
#include "engine/directory_compare.h"
#include "engine/progress.h"
#include "engine/result_listing.h"
#include "platform/file_system.h"

namespace pelmoraw {

// Supplies the compare defaults (the settings file); the engine only asks.
class CompareDefaultsSource {
  public:
    virtual ~CompareDefaultsSource() = default;
    // Overwrites every option that has a settings key.
    virtual void ReadCompareDefaults(CompareOptions& options) const = 0;
};

// The document: its options, and a run's results (the listing, the summary
// rows, the totals and the last pair) as members of its own.
class CPelmorawDoc : public CompareResults {
  public:
    explicit CPelmorawDoc(const CompareDefaultsSource* defaults = nullptr);

    // nullptr restores a silent progress that never aborts.
    void SetProgress(CompareProgress* progress);
    // Called after every run and every change of the listing (the views' update).
    std::function<void()> UpdateAllViews;

    // Each returns false, changing nothing, while a comparison runs.
    bool LoadCompareDefaults();
    bool OnNewDocument();
    // A run that throws (std::bad_alloc when memory runs out) leaves the
    // results empty and the progress closed; the exception goes on to the
    // caller, which reports it.
    bool StartCompare();

    [[nodiscard]] bool IsComparing() const { return comparing_; }
    // Start compare, save report and the difference jumps need both paths.
    [[nodiscard]] bool CanCompare() const {
        return !Options.OldPath.empty() && !Options.NewPath.empty();
    }
    [[nodiscard]] int GetDispColumn() const { return Options.DispWidth(); }

    // The FileStartRows index of the pair whose summary row equals text, or -1.
    [[nodiscard]] int FindSummaryIndex(std::string_view text) const;

    CompareOptions Options;
    int m_nDropCount = 0;
    // The file system names behind OldPath and NewPath where their shown
    // form does not lead back to them (the command line's operands).
    platform::NameRegistry Names;

    // Directory walk state (see directory_compare.cpp).
    std::vector<WalkEntry> WalkEntries;
    int WalkDepth = 0;
    // Files of the last walk that the extension lists left out.
    int64_t WalkLeftOut = 0;
    // The files the last run compared, as file system names (outputs of the
    // run must never replace them).
    std::vector<std::string> RunInputs;
    void CompareDirectories(const platform::FilePath& oldDir, const platform::FilePath& newDir);

    [[nodiscard]] CompareProgress& Progress() const { return *progress_; }

  private:
    void CompareAndSummarise();
    void AppendSummaryBlock();

    const CompareDefaultsSource* defaults_ = nullptr;
    CompareProgress* progress_;
    bool comparing_ = false;
};

}  // namespace pelmoraw
