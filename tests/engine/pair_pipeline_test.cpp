// Pairs compared ahead on worker threads, started while the walk is still
// being collected: whatever the thread count and wherever an abort falls,
// the document ends as a run on one thread leaves it.
#include "engine/pair_pipeline.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/compare_options.h"
#include "engine/compare_pair.h"
#include "engine/document.h"
#include "engine/progress.h"
#include "engine/result_listing.h"
#include "engine/texts.h"
#include "platform/codepage932.h"
#include "support/run_snapshot.h"
#include "support/temp_dir.h"
#include "support/watchdog.h"

namespace pelmoraw {
namespace {

using testing::RecordingProgress;
using testing::Snapshot;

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
        // Files a worker cannot read: what it tells of them is told again,
        // and kept in the result, as on one thread.
        for (const char* fifo : {"m3/fifo.txt", "m5/p1/fifo.txt"})
            ASSERT_EQ(::mkfifo((dir_.Root() / "new" / fifo).c_str(), 0600), 0);
    }
    std::string Run(int threads, int abortAt) {
        CPelmorawDoc doc;
        doc.Plan.PairWorkers = threads;
        RecordingProgress progress(abortAt);
        doc.SetProgress(&progress);
        doc.Options.OldPath = (dir_.Root() / "old").string();
        doc.Options.NewPath = (dir_.Root() / "new").string();
        doc.Options.IncludeOldFile = 1;
        doc.StartCompare();
        doc.SetProgress(nullptr);
        return Snapshot(doc, progress);
    }

    testing::TempDir dir_;
};

TEST_F(PairPipelineTest, AnyThreadCountGivesTheOneThreadResult) {
    for (int abortAt : {-1, 0, 1, 2, 150, 299}) {
        SCOPED_TRACE(abortAt);
        const std::string one = Run(1, abortAt);
        if (abortAt < 0) {
            EXPECT_NE(one.find("problem "), std::string::npos);
        }
        for (int threads : {2, 5, 8}) EXPECT_EQ(Run(threads, abortAt), one) << threads;
    }
}

// Aborts at the big pair's message, or once the big pair's progress shows
// the given percentage, and records the order of what it was told.
class AbortInBigPair final : public CompareProgress {
  public:
    explicit AbortInBigPair(std::string percent) : percent_(cp932::FromUtf8(percent)) {}
    void SetMessage(const std::string& text) override {
        inBig_ = text.find("big.txt") != std::string::npos;
        if (inBig_) shown.push_back("big");
        if (inBig_ && percent_.empty()) aborted_ = true;
    }
    void SetPercent(const std::string& text) override {
        if (!inBig_) return;
        shown.push_back(cp932::ToUtf8(text));
        if (text == percent_) aborted_ = true;
    }
    bool IsAborted() const override { return aborted_; }
    std::vector<std::string> shown;

  private:
    std::string percent_;
    bool inBig_ = false;
    bool aborted_ = false;
};

class AbortInAPairTest : public ::testing::Test {
  protected:
    static constexpr int kBigLines = 400000;
    void SetUp() override {
        std::string big;
        for (int i = 0; i < kBigLines; ++i) big += "same line\n";
        for (const char* side : {"old", "new"}) {
            dir_.Write(std::string(side) + "/a.txt", "one\n");
            dir_.Write(std::string(side) + "/big.txt", big);
            dir_.Write(std::string(side) + "/c.txt", "three\n");
        }
    }
    // Runs the walk; the big pair is the second.
    void Run(int threads, CompareProgress& progress) {
        doc.Plan.PairWorkers = threads;
        doc.Options.DispColumn = "10";
        doc.SetProgress(&progress);
        doc.Options.OldPath = dir_.Path("old");
        doc.Options.NewPath = dir_.Path("new");
        doc.StartCompare();
        doc.SetProgress(nullptr);
    }
    // Same rows in the big pair's block.
    int64_t BigPairSameRows() const {
        const auto& starts = doc.Result.Listing.FileStartRows;
        const int64_t end = starts.size() > 2 ? starts[2] : doc.Result.Listing.RowCount();
        int64_t rows = 0;
        for (int64_t i = starts.at(1); i < end; ++i)
            rows += doc.Result.Listing.Kind(i) == RowKind::Same;
        return rows;
    }
    std::string BigPairSummary() const {
        for (const SummaryEntry& e : doc.Result.SummaryRows)
            if (e.PairIndex == 1) return e.Text();
        return "";
    }
    bool Reads(const std::string& row, const std::string& result) const {
        return row.find(result) != std::string::npos;
    }

    testing::Watchdog watchdog_;
    testing::TempDir dir_;
    CPelmorawDoc doc;
};

// An abort while a pair's message is shown cuts the pair before its first
// step, on one thread and on many: no matched row, and a result that does
// not claim the pair unchanged.
TEST_F(AbortInAPairTest, AbortAtTheMessageCutsThePairBeforeItsFirstStep) {
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        AbortInBigPair progress("");
        Run(threads, progress);
        ASSERT_EQ(doc.Result.Listing.FileStartRows.size(), 2u);  // c.txt never compared
        EXPECT_EQ(BigPairSameRows(), 0);
        EXPECT_TRUE(Reads(BigPairSummary(), texts::ResultCut())) << BigPairSummary();
        EXPECT_FALSE(Reads(BigPairSummary(), texts::ResultUnchanged()));
        EXPECT_EQ(progress.shown, std::vector<std::string>{"big"});
    }
}

// An abort while the big pair is being matched: its progress was shown as
// it went, the walk stops with it, and it keeps the rows made so far.
// Whether a worker finishes the pair before it sees the abort is a race, so
// the pair is either cut (fewer rows, result "cut") or whole.
TEST_F(AbortInAPairTest, AbortDuringMatchingKeepsTheRowsMadeSoFar) {
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        AbortInBigPair progress("1%完了");
        Run(threads, progress);
        ASSERT_EQ(doc.Result.Listing.FileStartRows.size(), 2u);
        // The message, then the percentages in order up to the abort.
        const auto& shown = progress.shown;
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(shown[0], "big");
        EXPECT_EQ(shown[1], "0%完了");
        EXPECT_NE(std::find(shown.begin(), shown.end(), "1%完了"), shown.end());
        const int64_t rows = BigPairSameRows();
        // The one percent shown was reached; at least that stays.
        EXPECT_GE(rows, kBigLines / 100);
        const std::string summary = BigPairSummary();
        if (rows < kBigLines) {
            EXPECT_TRUE(Reads(summary, texts::ResultCut())) << summary;
            EXPECT_TRUE(doc.Result.Pair.Cut);
        } else {
            EXPECT_TRUE(Reads(summary, texts::ResultUnchanged())) << summary;
        }
        // On one thread the cut falls at the next step, as the matcher looks.
        if (threads == 1) {
            EXPECT_LT(rows, kBigLines / 100 + 20);
        }
    }
}

// Aborts at the n-th time the run pumps messages, wherever that falls.
class AbortWhilePumping final : public CompareProgress {
  public:
    explicit AbortWhilePumping(int n) : left_(n) {}
    void SetMessage(const std::string&) override {}
    void SetPercent(const std::string&) override {}
    void PumpMessages() override { aborted_ = aborted_ || --left_ <= 0; }
    bool IsAborted() const override { return aborted_; }

  private:
    int left_;
    bool aborted_ = false;
};

// Wherever an abort falls (before a pair has started, while it loads or
// while it is matched), the run ends, and no pair that was not compared to
// its end reads as unchanged.
TEST_F(AbortInAPairTest, AnAbortAnywhereEndsTheRunHonestly) {
    for (int threads : {1, 4}) {
        for (int pumps : {1, 2, 5, 50}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, abort at pump " +
                         std::to_string(pumps));
            AbortWhilePumping progress(pumps);
            Run(threads, progress);
            ASSERT_LE(doc.Result.Listing.FileStartRows.size(), 3u);
            if (doc.Result.Listing.FileStartRows.size() >= 2 &&
                Reads(BigPairSummary(), texts::ResultUnchanged())) {
                EXPECT_EQ(BigPairSameRows(), kBigLines);
            }
        }
    }
}

}  // namespace
}  // namespace pelmoraw
