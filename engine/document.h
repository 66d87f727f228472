// The compare document: its options, the paths it was given, the compare
// command and the result of its last run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/compare_options.h"
#include "engine/compare_request.h"
#include "engine/compare_run.h"
#include "engine/progress.h"
#include "platform/file_system.h"

namespace pelmoraw {

// Supplies the compare defaults (the settings file); the engine only asks.
class CompareDefaultsSource {
  public:
    virtual ~CompareDefaultsSource() = default;
    // Overwrites every option that has a settings key.
    virtual void ReadCompareDefaults(CompareOptions& options) const = 0;
};

// The document keeps its options and the result of its last run; a run is
// RunComparison on the request the document makes of them.
class CPelmorawDoc {
  public:
    explicit CPelmorawDoc(const CompareDefaultsSource* defaults = nullptr);

    // nullptr restores a silent progress that never aborts.
    void SetProgress(CompareProgress* progress);
    // Called after every run and every change of the listing (the views' update).
    std::function<void()> UpdateAllViews;

    // Each returns false, changing nothing, while a comparison runs.
    bool LoadCompareDefaults();
    bool OnNewDocument();
    // Runs the request the document makes now; the result replaces the last
    // one. A run that throws (std::bad_alloc when memory runs out) leaves
    // the result empty and the progress closed; the exception goes on to the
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

    // Paths handed in as the file system names them (a command line, a drop,
    // the compare files dialog): OldPath and NewPath become their shown
    // forms, and each name is kept for as long as its path shows so.
    void SetOldOperand(platform::FilePath path);
    void SetNewOperand(platform::FilePath path);
    // Both at once, with those that are streams (the operands of a command
    // line, CommandLineOperands): each side's stream is compared for as long
    // as its name is.
    void SetOperands(Operands operands);
    // The paths of a run now: for each, the name handed in for it (and its
    // stream's bytes), or, once the path was set another way (a compare
    // document, a typed text, --set), the file system's form of its text.
    [[nodiscard]] Operands NamedOperands() const;
    // The request of a run now: the options and NamedOperands.
    [[nodiscard]] CompareRequest Request() const;

    CompareOptions Options;
    int m_nDropCount = 0;
    // How the runs go about their work (tests choose the pair workers, the
    // command line streams the rows).
    RunPlan Plan;
    // The last run's result: emptied when a run starts and when a new
    // document is made.
    RunResult Result;

    [[nodiscard]] CompareProgress& Progress() const { return *progress_; }

  private:
    const CompareDefaultsSource* defaults_ = nullptr;
    CompareProgress* progress_;
    Operands named_;
    bool comparing_ = false;
};

}  // namespace pelmoraw
