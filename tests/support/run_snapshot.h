// A progress that records what a run told it, and everything a run leaves
// in the document as one comparable text: two runs that should be the same
// compare their snapshots.
#pragma once

#include <string>
#include <vector>

#include "engine/document.h"
#include "support/listing_rows.h"

namespace pelmoraw::testing {

// Each callback turns its report into one string in shown, led by a letter for its kind, so the
// vector keeps the order of the calls. SetMessage also advances the count that IsAborted compares
// with the limit, which stops a run at a repeatable point. Snapshot writes the document's results
// first and those strings last, so two runs differ if either their results or their reports do.
class RecordingProgress final : public CompareProgress {
  public:
    explicit RecordingProgress(int abortAtPair = -1) : abortAt_(abortAtPair) {}
    void SetMessage(const std::string& t) override {
        // The count stands for pairs only while a run sends one message for each.
        ++pairs_;
        shown.push_back("M" + t);
    }
    void SetPercent(const std::string& t) override { shown.push_back("P" + t); }
    void ReportReadError(const std::string& path, int error) override {
        shown.push_back("E" + path + std::to_string(error));
    }
    void ReportUnreadable(const std::string& path, platform::ReadProblem problem,
                          int error) override {
        shown.push_back("U" + path + std::to_string(static_cast<int>(problem)) + " " +
                        std::to_string(error));
    }
    // With a limit of 2 this turns true at the second message and stays true; 0 aborts from the
    // outset, a negative limit never.
    bool IsAborted() const override { return abortAt_ >= 0 && pairs_ >= abortAt_; }
    std::vector<std::string> shown;

  private:
    int abortAt_;
    int pairs_ = 0;
};

// Everything a run leaves in the document, as one comparable text.
inline std::string Snapshot(const CPelmorawDoc& d, const RecordingProgress& progress) {
    std::string s;
    for (int64_t i = 0; i < d.Result.Listing.RowCount(); ++i)
        s += std::string(1, Marker(d.Result.Listing.Kind(i))) + RowText(d.Result.Listing, i) + "\n";
    for (int32_t f : d.Result.Listing.FileStartRows) s += std::to_string(f) + ",";
    // Start rows 0 and 5, summary row 9 and width 80 read "0,5,|9|80".
    s += "|" + std::to_string(d.Result.Listing.SummaryStartRow) + "|" +
         std::to_string(d.Result.Listing.DisplayWidth) + "\n";
    for (const auto& e : d.Result.SummaryRows)
        s += std::to_string(static_cast<int>(e.From)) + std::to_string(e.Unchanged) +
             std::to_string(e.PairIndex) + e.Text() + "\n";
    const RunTotals& t = d.Result.Totals;
    const PairResult& p = d.Result.Pair;
    // The numbers carry no labels, so their position alone tells which counter differs. The braced
    // list compiles only while its counters share one type.
    for (int32_t v :
         {t.TotalOldLines, t.TotalOldCommentLines, t.TotalNewLines, t.TotalNewCommentLines,
          t.TotalChanged, t.TotalAdded, t.TotalDeleted, p.ChangedLines, p.AddedLines,
          p.DeletedLines, p.PairRows, p.OldCommentLines, p.NewCommentLines})
        s += std::to_string(v) + " ";
    for (const UnshownPair& u : d.Result.Unshown)
        s += "unshown " + std::to_string(u.PairIndex) + " " + std::to_string(u.Causes) + " " +
             u.OldPath + " " + u.NewPath + "\n";
    for (const RunProblem& problem : d.Result.Problems)
        s += "problem " + problem.Path + " " + std::to_string(static_cast<int>(problem.Problem)) +
             " " + std::to_string(problem.ErrorNumber) + " " + std::to_string(problem.LinesKept) +
             "\n";
    for (const std::string_view l : p.OldLines) s.append(l).append("\n");
    for (const std::string_view l : p.NewLines) s.append(l).append("\n");
    for (const auto& shown : progress.shown) s += shown + "\n";
    return s;
}

}  // namespace pelmoraw::testing
