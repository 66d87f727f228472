/*
 * Checks a ResultListing against a plain vector of the rows that went into it. Each test appends
 * or takes in rows while pushing the same text and kind onto its own list; then ExpectRows
 * compares the held rows through several readers, or a RecordingSink records what was streamed
 * out. Rows enter as finished text through Append or as parts through AppendBuiltRow, whose
 * expected text comes from BuildRow with the same arguments. The streaming tests set up sink and
 * rule before the listing's first row, since the sink checks indexes from 0.
 */
#include "engine/result_listing.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/all_same_rule.h"
#include "engine/build_row.h"
#include "engine/compare_options.h"
#include "support/listing_rows.h"

namespace pelmoraw {
namespace {

struct Expected {
    std::string text;
    RowKind kind;
};

// What the listing holds, row by row and through every way of reading it,
// against what was appended.
void ExpectRows(const ResultListing& l, const std::vector<Expected>& rows) {
    // Rows already passed to a sink still count in RowCount, so the number held is the difference.
    // The test has to stop here on a mismatch, or the loop would read rows that the listing
    // doesn't hold.
    ASSERT_EQ(l.RowCount() - l.FirstHeldRow(), static_cast<int64_t>(rows.size()));
    size_t bytes = 0;
    std::string scratch;
    for (size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(k);
        const int64_t i = l.FirstHeldRow() + static_cast<int64_t>(k);
        ASSERT_EQ(testing::RowText(l, i), rows[k].text);
        EXPECT_EQ(l.Row(i, scratch), rows[k].text);
        ASSERT_EQ(l.RowSize(i), rows[k].text.size());
        // One byte more than the row, filled with '#': CopyRow must return the end of what it
        // wrote, and the last '#' shows that it did not write past it.
        std::string copied(rows[k].text.size() + 1, '#');
        EXPECT_EQ(l.CopyRow(i, copied.data()), copied.data() + rows[k].text.size());
        EXPECT_EQ(copied, rows[k].text + "#");
        EXPECT_EQ(l.Kind(i), rows[k].kind);
        bytes += rows[k].text.size();
    }
    EXPECT_EQ(l.ByteSize(), bytes);
}

TEST(ResultListingTest, RowsOfEverySizeStayWhereTheyWereWritten) {
    ResultListing l;
    std::vector<Expected> rows;
    // Empty rows, rows that fill blocks, rows larger than any block.
    const size_t sizes[] = {0, 1, 214, 0, 70000, 5, 3, 300000, 0};
    for (int round = 0; round < 40; ++round) {
        for (size_t n : sizes) {
            // n is a copy, so the size table stays as it is: only round 1 gets one row of 5 MiB in
            // place of its 5-byte row.
            if (round == 1 && n == 5) n = size_t{5} << 20;
            std::string text(n, static_cast<char>('a' + rows.size() % 26));
            const RowKind kind = rows.size() % 3 ? RowKind::Same : RowKind::Changed;
            l.Append(text, kind);
            rows.push_back({std::move(text), kind});
        }
        if (round == 0) ExpectRows(l, rows);
    }
    ExpectRows(l, rows);
    l.ClearRows();
    ExpectRows(l, {});
    l.Append("again", RowKind::Info);
    ExpectRows(l, {{"again", RowKind::Info}});
}

TEST(ResultListingTest, RowsKeepWhatTheyShowAndReadAsBuiltRows) {
    const RowLayout layouts[] = {RowLayout::Same, RowLayout::Changed, RowLayout::Added,
                                 RowLayout::Deleted, RowLayout::TwoTexts};
    // The last text ends in a lead byte followed by '0', which is no trail byte in code page 932.
    // Its literal is split because a hex escape would take the digit as well.
    const std::string texts[] = {"",
                                 "abc",
                                 std::string(300, 'x'),
                                 "[EOF]",
                                 "a\x82\xa0\x82\xa2\x82\xa4",
                                 "ab\x81"
                                 "0"};
    ResultListing l;
    std::vector<Expected> rows;
    for (int width : {0, 3, 4, 100, 200}) {
        for (bool numbers : {false, true}) {
            for (bool eofIsText : {false, true}) {
                for (RowLayout layout : layouts) {
                    for (const std::string& t : texts) {
                        for (int number : {7, 123456, -3}) {
                            const RowGeometry g{width, numbers, eofIsText};
                            AppendBuiltRow(l, RowKind::Changed, layout, t, number, t + "!", 7, g);
                            rows.push_back(
                                {BuildRow(layout, t, number, t + "!", 7, g), RowKind::Changed});
                        }
                    }
                }
            }
        }
    }
    ExpectRows(l, rows);
    // Short lines keep far less than their padded rows.
    ResultListing lines;
    for (int i = 0; i < 1000; ++i)
        AppendBuiltRow(lines, RowKind::Same, RowLayout::Same, "int x = 0;", i, "int x = 0;", i,
                       RowGeometry{100, true});
    // ByteSize counts rows as painted, 1000 times RowWidth(100), while MemoryBytes counts what is
    // kept. A store that held the padded rows would fail the second check.
    EXPECT_EQ(lines.ByteSize(), 1000 * RowWidth(100));
    EXPECT_LT(lines.MemoryBytes(), lines.ByteSize() / 5);
}

TEST(ResultListingTest, TakenRowsKeepTheirOrderAndOutliveTheirListing) {
    // Pairs of two workers taken in alternately as a directory walk does:
    // some pairs share one store, others write into stores of their own.
    auto shared = std::make_shared<RowStore>();
    ResultListing main;
    std::vector<Expected> rows;
    main.Append("head", RowKind::Info);
    rows.push_back({"head", RowKind::Info});
    for (int pair = 0; pair < 30; ++pair) {
        auto worker = std::make_unique<ResultListing>();
        if (pair % 2) worker->WriteInto(shared);
        for (int r = 0; r < 1 + pair * 7; ++r) {
            std::string text = "pair " + std::to_string(pair) + " row " + std::to_string(r);
            text.resize(100 + static_cast<size_t>(r % 5) * 1000, '.');
            worker->Append(text, RowKind::Added);
            rows.push_back({text, RowKind::Added});
            AppendBuiltRow(*worker, RowKind::Changed, RowLayout::Changed, text, r, "new", r,
                           RowGeometry{40, true});
            rows.push_back({BuildRow(RowLayout::Changed, text, r, "new", r, RowGeometry{40, true}),
                            RowKind::Changed});
        }
        worker->FileStartRows.push_back(0);
        main.TakeRows(*worker);
        // TakeRows moves rows only: the worker's row count drops to 0, yet the entry in its
        // FileStartRows stays.
        EXPECT_EQ(worker->RowCount(), 0);
        EXPECT_EQ(worker->FileStartRows.size(), 1u);
        // The worker goes before its rows are read, and the test's own hold on the shared store
        // ends after the loop, so ExpectRows passes only if main keeps the stores alive.
        worker.reset();
        main.Append("", RowKind::Info);
        rows.push_back({"", RowKind::Info});
    }
    shared.reset();
    ExpectRows(main, rows);

    // A copy shares the rows and appends on its own.
    ResultListing copy = main;
    copy.Append("only in the copy", RowKind::Deleted);
    ExpectRows(main, rows);
    rows.push_back({"only in the copy", RowKind::Deleted});
    ExpectRows(copy, rows);
    main.Clear();
    ExpectRows(copy, rows);
}

// Keeps the rows passed on, checking they come once each and in order.
class RecordingSink final : public RowSink {
  public:
    void TakeRows(const ResultListing& listing, int64_t from, int64_t to) override {
        EXPECT_LT(from, to);
        for (int64_t i = from; i < to; ++i) Take(i, listing.Kind(i), testing::RowText(listing, i));
        ++stretches;
    }
    void TakeRow(int64_t index, RowKind kind, const RowParts& parts) override {
        std::string text(RowWidth(parts.width), '\0');
        PaintRow(parts, text.data());
        Take(index, kind, text);
    }
    void TakeRow(int64_t index, RowKind kind, std::string_view text) override {
        Take(index, kind, text);
    }
    std::vector<Expected> rows;
    int stretches = 0;

  private:
    void Take(int64_t index, RowKind kind, std::string_view text) {
        // The index has to equal the number of rows seen so far, so a gap, a repeat or a swap
        // fails at the row where it happens, whichever of the three ways the row came.
        EXPECT_EQ(index, static_cast<int64_t>(rows.size()));
        rows.push_back({std::string(text), kind});
    }
};

TEST(ResultListingTest, StreamingPassesEveryRowOnceAsSoonAsNothingHoldsItBack) {
    struct Case {
        const char* name;
        bool hold;
        int firstDifference;  // index of the first changed line, -1 for none
    } cases[] = {
        {"no hold", false, 5},
        {"held until the first difference", true, 60000},
        {"held to the end: no difference", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSink sink;
        CompareOptions options;
        options.SameAllSkip = c.hold ? 1 : 0;
        AllSameRule rule(options);
        ResultListing l;
        // StreamTo comes before the first Append, so the sink sees the rows from index 0. Sink and
        // rule are declared ahead of the listing and thus outlive it.
        l.StreamTo(&sink, &rule);
        std::vector<Expected> rows;
        const RowGeometry g{100, true};
        for (int i = 0; i < 100000; ++i) {
            const bool changed = i == c.firstDifference;
            const RowKind kind = changed ? RowKind::Changed : RowKind::Same;
            const RowLayout layout = changed ? RowLayout::Changed : RowLayout::Same;
            const std::string text = "line " + std::to_string(i) + " of some length";
            if (i % 1000 == 0) {
                l.Append(text, RowKind::Info);
                rows.push_back({text, RowKind::Info});
            }
            AppendBuiltRow(l, kind, layout, text, i, text, i, g);
            rows.push_back({BuildRow(layout, text, i, text, i, g), kind});
            const bool held = c.hold && (c.firstDifference < 0 || i < c.firstDifference);
            // Held rows wait in the listing; the others are gone at once.
            ASSERT_EQ(sink.rows.size(), held ? 0 : rows.size()) << i;
            ASSERT_EQ(l.MemoryBytes() == 0, !held) << i;
            ASSERT_EQ(rule.Pending(), held) << i;
        }
        EXPECT_EQ(l.RowCount(), static_cast<int64_t>(rows.size()));
        l.PassOn();
        EXPECT_EQ(l.FirstHeldRow(), l.RowCount());
        ExpectRows(l, {});
        EXPECT_EQ(sink.stretches, c.hold ? 1 : 0);
        ASSERT_EQ(sink.rows.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(sink.rows[i].text, rows[i].text) << i;
            ASSERT_EQ(sink.rows[i].kind, rows[i].kind) << i;
        }
        // Rows passed on cannot be taken back.
        EXPECT_THROW(l.ClearRows(), std::logic_error);
    }
}

TEST(ResultListingTest, StreamingTakesInRowsOfOtherListings) {
    RecordingSink sink;
    CompareOptions options;
    options.SameAllSkip = 1;
    AllSameRule rule(options);
    ResultListing main;
    main.StreamTo(&sink, &rule);
    std::vector<Expected> rows;
    for (int pair = 0; pair < 200; ++pair) {
        ResultListing worker;
        for (int r = 0; r < 300; ++r) {
            // Row 5 of pair 100 is the only difference among 60000 rows, so the rows of the first
            // 100 pairs wait in main after their workers are gone.
            const RowKind kind = pair == 100 && r == 5 ? RowKind::Deleted : RowKind::Same;
            const std::string text(20 + static_cast<size_t>(r % 50),
                                   static_cast<char>('a' + r % 26));
            worker.Append(text, kind);
            rows.push_back({text, kind});
        }
        // Pair 100 sends the held rows and its own in one stretch, so the count reads 1 after it,
        // 2 after pair 101 and 100 after the last.
        main.TakeRows(worker);
        // The held rows wait for the pair with a difference; from then on
        // each pair's rows go on as it is taken in.
        ASSERT_EQ(sink.stretches, pair < 100 ? 0 : pair - 99) << pair;
    }
    main.PassOn();
    ASSERT_EQ(sink.rows.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(sink.rows[i].text, rows[i].text) << i;
}

}  // namespace
}  // namespace pelmoraw
