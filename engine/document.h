// The compare document: options, the loaded lines of the current pair, the
// counters and totals of a run, the summary rows, and the listing it fills.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compare_options.h"
#include "engine/line_matcher.h"
#include "engine/progress.h"
#include "engine/result_listing.h"

namespace pelmoraw {

// Supplies the compare defaults (the settings file); the engine only asks.
class CompareDefaultsSource {
  public:
    virtual ~CompareDefaultsSource() = default;
    // Overwrites every option that has a settings key.
    virtual void ReadCompareDefaults(CompareOptions& options) const = 0;
};

// One row of the summary block, with where it came from: the kind of a row
// and the jump to its pair follow its origin, never the bytes of its text.
struct SummaryEntry {
    enum class Origin { Pair, DirectoryRule, DirectoryPaths };
    std::string Text;
    Origin From = Origin::Pair;
    bool Unchanged = false;  // a pair row whose result is "unchanged"
    int32_t PairIndex = -1;  // a pair row: its index in FileStartRows
};

class CPelmorawDoc {
  public:
    explicit CPelmorawDoc(const CompareDefaultsSource* defaults = nullptr);

    void SetDefaultsSource(const CompareDefaultsSource* defaults) { defaults_ = defaults; }
    // nullptr restores a silent progress that never aborts.
    void SetProgress(CompareProgress* progress);
    // Called after every run and every change of the listing (the views' update).
    std::function<void()> UpdateAllViews;

    // Each returns false, changing nothing, while a comparison runs.
    bool LoadCompareDefaults();
    bool OnNewDocument();
    bool StartCompare();

    [[nodiscard]] bool IsComparing() const { return comparing_; }
    // Start compare, save report and the difference jumps need both paths.
    [[nodiscard]] bool CanCompare() const {
        return !Options.OldPath.empty() && !Options.NewPath.empty();
    }
    [[nodiscard]] int GetDispColumn() const { return Options.DispWidth(); }

    // One pair's block into the listing, its summary row and its totals.
    void ComparePair(const std::string& oldPath, const std::string& newPath, bool binary);
    // The FileStartRows index of the pair whose summary row equals text, or -1.
    [[nodiscard]] int FindSummaryIndex(std::string_view text) const;

    CompareOptions Options;
    std::vector<std::string> OldLines;
    std::vector<std::string> NewLines;
    std::vector<SummaryEntry> SummaryRows;
    ResultListing Listing;

    // Per pair.
    MatchCounters PairCounts;
    int32_t PairRows = 0;
    int32_t OldCommentLines = 0;
    int32_t NewCommentLines = 0;
    // Per run.
    int32_t TotalOldLines = 0;
    int32_t TotalOldCommentLines = 0;
    int32_t TotalNewLines = 0;
    int32_t TotalNewCommentLines = 0;
    int32_t TotalChanged = 0;
    int32_t TotalAdded = 0;
    int32_t TotalDeleted = 0;

    int m_nDropCount = 0;

    // Directory walk state (see directory_compare.cpp).
    std::vector<std::string> WalkOldPaths;
    std::vector<std::string> WalkNewPaths;
    std::vector<char> WalkKinds;  // 'D', 'T', 'B'
    int WalkDepth = 0;
    void CompareDirectories(const std::string& oldDir, const std::string& newDir);

    [[nodiscard]] CompareProgress& Progress() const { return *progress_; }

  private:
    void ResetRunTotals();
    void AppendSummaryBlock();
    bool LoadTextSide(const std::string& path, std::vector<std::string>& lines,
                      int32_t& commentLines);

    const CompareDefaultsSource* defaults_ = nullptr;
    CompareProgress* progress_;
    bool comparing_ = false;
};

}  // namespace pelmoraw
