// Pairs compared ahead on worker threads, started while the walk is still
// being collected: whatever the thread count and wherever an abort falls,
// the document ends as a run on one thread leaves it.
#include "engine/pair_pipeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace pelmoraw {
namespace {

// Records what a run shows; aborts once the given number of pairs started
// (0: from the start, before the walk is collected).
class RecordingProgress final : public CompareProgress {
  public:
    explicit RecordingProgress(int abortAtPair) : abortAt_(abortAtPair) {}
    void SetMessage(const std::string& t) override {
        ++pairs_;
        shown.push_back("M" + t);
    }
    void SetPercent(const std::string& t) override { shown.push_back("P" + t); }
    void ReportReadError(const std::string& path, int error) override {
        shown.push_back("E" + path + std::to_string(error));
    }
    bool IsAborted() const override { return abortAt_ >= 0 && pairs_ >= abortAt_; }
    std::vector<std::string> shown;

  private:
    int abortAt_;
    int pairs_ = 0;
};

std::string Snapshot(const CPelmorawDoc& d, const RecordingProgress& p) {
    std::string s;
    d.Listing.ForEachLineSpan([&](std::string_view span) {
        s.append(span);
        return true;
    });
    for (int32_t f : d.Listing.FileStartRows) s += std::to_string(f) + ",";
    s += "|" + std::to_string(d.Listing.SummaryStartRow) + "\n";
    for (const auto& e : d.SummaryRows)
        s += std::to_string(static_cast<int>(e.From)) + std::to_string(e.PairIndex) + e.Text + "\n";
    for (int32_t v : {d.TotalOldLines, d.TotalNewLines, d.TotalChanged, d.TotalAdded,
                      d.TotalDeleted, d.PairRows, d.OldCommentLines, d.NewCommentLines})
        s += std::to_string(v) + " ";
    for (const auto& l : d.OldLines) s += l + "\n";
    for (const auto& l : d.NewLines) s += l + "\n";
    for (const auto& t : p.shown) s += t + "\n";
    return s;
}

class PairPipelineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Many small pairs in nested folders (so the walk takes a while and
        // workers run far ahead of it), a few large ones, missing sides and
        // a binary pair.
        for (int i = 0; i < 300; ++i) {
            const std::string name = "m" + std::to_string(i % 7) + "/p" + std::to_string(i % 3) +
                                     "/f" + std::to_string(i) + (i % 50 == 7 ? ".bmp" : ".txt");
            std::string text;
            const int lines = i % 60 == 11 ? 20000 : 5 + i % 40;
            for (int k = 0; k < lines; ++k) text += "\tline " + std::to_string(k * (i + 1)) + "\n";
            if (i % 37 != 5) testing::WriteFile(dir_.Root() / "old" / name, text);
            if (i % 41 != 6)
                testing::WriteFile(dir_.Root() / "new" / name,
                                   i % 5 == 2 ? "// head\n" + text + "tail\n" : text);
        }
    }
    std::string Run(int threads, int abortAt) {
        SetPairWorkerThreads(threads);
        CPelmorawDoc doc;
        RecordingProgress progress(abortAt);
        doc.SetProgress(&progress);
        doc.Options.OldPath = (dir_.Root() / "old").string();
        doc.Options.NewPath = (dir_.Root() / "new").string();
        doc.Options.IncludeOldFile = 1;
        doc.StartCompare();
        doc.SetProgress(nullptr);
        SetPairWorkerThreads(0);
        return Snapshot(doc, progress);
    }

    testing::TempDir dir_;
};

TEST_F(PairPipelineTest, AnyThreadCountGivesTheOneThreadResult) {
    for (int abortAt : {-1, 0, 1, 2, 150, 299}) {
        SCOPED_TRACE(abortAt);
        const std::string one = Run(1, abortAt);
        for (int threads : {2, 5, 8}) EXPECT_EQ(Run(threads, abortAt), one) << threads;
    }
}

}  // namespace
}  // namespace pelmoraw
