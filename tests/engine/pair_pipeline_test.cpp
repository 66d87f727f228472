// Pairs compared ahead on worker threads, started while the walk is still
// being collected: whatever the thread count and wherever an abort falls,
// the document ends as a run on one thread leaves it.
#include "engine/pair_pipeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_snapshot.h"
#include "support/temp_dir.h"

namespace pelmoraw {
namespace {

using testing::RecordingProgress;
using testing::Snapshot;

// Records what a run shows; aborts once the given number of pairs started
// (0: from the start, before the walk is collected).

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
