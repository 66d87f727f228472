// A run whose listing passes its rows on as it goes gives the same rows, and
// the report made from them the same bytes, as a run that keeps them all.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/compare_options.h"
#include "engine/document.h"
#include "engine/report_writer.h"
#include "engine/result_listing.h"
#include "engine/row_layout.h"
#include "support/listing_rows.h"
#include "support/temp_dir.h"

namespace pelmoraw {
namespace {

// Takes the rows passed on as the command line would: the listing's lines,
// and the report made row by row.
class StreamSink final : public RowSink {
  public:
    explicit StreamSink(const CompareOptions& options)
        : report_(options, [this](std::string_view b) {
              report.append(b);
              return true;
          }) {}
    void TakeRows(const ResultListing& listing, int64_t from, int64_t to) override {
        if (firstHandOverEnd < 0) firstHandOverEnd = to;
        for (int64_t i = from; i < to; ++i) Take(i, listing.Kind(i), listing.Row(i, scratch_));
    }
    void TakeRow(int64_t index, RowKind kind, const RowParts& parts) override {
        if (firstHandOverEnd < 0) firstHandOverEnd = index + 1;
        scratch_.resize(RowWidth(parts.width));
        PaintRow(parts, scratch_.data());
        Take(index, kind, scratch_);
    }
    void TakeRow(int64_t index, RowKind kind, std::string_view text) override {
        if (firstHandOverEnd < 0) firstHandOverEnd = index + 1;
        Take(index, kind, text);
    }
    std::string lines;
    std::string report;
    int64_t taken = 0;  // rows taken so far
    // The end of the first rows handed over: before the listing's end when
    // rows went on before the run's end.
    int64_t firstHandOverEnd = -1;

  private:
    // Both TakeRow forms and TakeRows end here. The index check makes a skipped, repeated or
    // reordered row fail at once, whichever way it came.
    void Take(int64_t index, RowKind kind, std::string_view row) {
        EXPECT_EQ(index, taken);
        lines += Marker(kind);
        lines.append(row);
        lines += '\n';
        report_.Add(kind, row);
        ++taken;
    }
    CompareReport report_;
    std::string scratch_;
};

std::string Lines(const ResultListing& listing) {
    std::string lines;
    for (int64_t i = 0; i < listing.RowCount(); ++i)
        lines += Marker(listing.Kind(i)) + testing::RowText(listing, i) + "\n";
    return lines;
}

// Many lines, a few of them changed near the given line (none for -1).
std::string Text(int lines, int changedAt, const char* change) {
    std::string t;
    for (int i = 0; i < lines; ++i) {
        t += "    value" + std::to_string(i % 97) + " = compute(" + std::to_string(i) + ");";
        if (changedAt >= 0 && i >= changedAt && i < changedAt + 3) t += change;
        t += "\n";
    }
    return t;
}

TEST(StreamingRunTest, StreamedRowsAndReportEqualTheWholeListings) {
    testing::TempDir dir("pelmoraw_stream_");
    // Enough lines that a listing kept whole would hold megabytes.
    const std::string base = Text(60000, -1, "");
    dir.Write("a/old.txt", base);
    dir.Write("a/new.txt", Text(60000, 100, " // edited"));
    dir.Write("late/old.txt", base);
    dir.Write("late/new.txt", Text(60000, 59000, " // edited"));
    dir.Write("same/old.txt", base);
    dir.Write("same/new.txt", base);
    for (int f = 0; f < 40; ++f) {
        const std::string name = "/f" + std::to_string(f) + ".txt";
        dir.Write("tree/old" + name, Text(400, -1, ""));
        dir.Write("tree/new" + name, Text(400, f % 7 == 3 ? 200 : -1, "x"));
    }
    dir.Write("tree/old/gone.txt", "only old\n");
    struct Case {
        const char* name;
        const char* oldPath;
        const char* newPath;
        int sameAllSkip;
        int lineNumbers;
        int threads;
        bool passedDuringRun;  // rows went on before the run's end
    } cases[] = {
        {"pair", "a/old.txt", "a/new.txt", 0, 0, 1, true},
        {"pair with numbers, all-same rule on", "a/old.txt", "a/new.txt", 1, 1, 1, true},
        {"difference late, all-same rule on", "late/old.txt", "late/new.txt", 1, 0, 1, true},
        {"all same, replaced by one row", "same/old.txt", "same/new.txt", 1, 0, 1, false},
        {"all same, rule off", "same/old.txt", "same/new.txt", 0, 0, 1, true},
        {"tree on one thread", "tree/old", "tree/new", 0, 0, 1, true},
        {"tree on worker threads", "tree/old", "tree/new", 1, 1, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPelmorawDoc whole, streamed;
        for (CPelmorawDoc* doc : {&whole, &streamed}) {
            doc->Plan.PairWorkers = c.threads;
            doc->Options.OldPath = dir.Path(c.oldPath);
            doc->Options.NewPath = dir.Path(c.newPath);
            doc->Options.SameAllSkip = c.sameAllSkip;
            doc->Options.DispLineNo = c.lineNumbers;
        }
        StreamSink sink(streamed.Options);
        streamed.Plan.Stream = &sink;
        ASSERT_TRUE(whole.StartCompare());
        ASSERT_TRUE(streamed.StartCompare());
        EXPECT_EQ(sink.firstHandOverEnd < whole.Result.Listing.RowCount(), c.passedDuringRun);

        EXPECT_EQ(streamed.Result.Listing.RowCount(), whole.Result.Listing.RowCount());
        EXPECT_EQ(streamed.Result.Listing.SummaryStartRow, whole.Result.Listing.SummaryStartRow);
        EXPECT_EQ(streamed.Result.Listing.FileStartRows, whole.Result.Listing.FileStartRows);
        ASSERT_EQ(sink.lines, Lines(whole.Result.Listing));
        std::string report;
        ASSERT_TRUE(
            WriteCompareReport(whole.Result.Listing, whole.Options, [&](std::string_view b) {
                report.append(b);
                return true;
            }));
        EXPECT_EQ(sink.report, report);
    }
}

}  // namespace
}  // namespace pelmoraw
