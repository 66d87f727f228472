#include "engine/result_listing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/build_row.h"

namespace pelmoraw {
namespace {

struct Expected {
    std::string text;
    RowKind kind;
};

// What the listing holds, row by row, against what was appended.
void ExpectRows(const ResultListing& l, const std::vector<Expected>& rows) {
    ASSERT_EQ(l.RowCount(), static_cast<int64_t>(rows.size()));
    size_t bytes = 0;
    std::string lines;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(l.Row(static_cast<int64_t>(i)), rows[i].text);
        EXPECT_EQ(l.Kind(static_cast<int64_t>(i)), rows[i].kind);
        bytes += rows[i].text.size();
        lines += Marker(rows[i].kind) + rows[i].text + "\n";
    }
    EXPECT_EQ(l.ByteSize(), bytes);
    std::string spans;
    EXPECT_TRUE(l.ForEachLineSpan([&](std::string_view s) {
        spans.append(s);
        return true;
    }));
    EXPECT_EQ(spans, lines);
}

TEST(ResultListingTest, RowsOfEverySizeStayWhereTheyWereWritten) {
    ResultListing l;
    std::vector<Expected> rows;
    // Empty rows, rows that fill blocks, rows larger than any block.
    const size_t sizes[] = {0, 1, 214, 0, 70000, 5, 3, 300000, 0};
    for (int round = 0; round < 40; ++round) {
        for (size_t n : sizes) {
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

TEST(ResultListingTest, TakenRowsKeepTheirOrderAndOutliveTheirListing) {
    // Two workers' pairs, each worker writing into one shared store, taken
    // in alternately as a directory walk does.
    auto storeA = std::make_shared<RowStore>();
    auto storeB = std::make_shared<RowStore>();
    ResultListing main;
    std::vector<Expected> rows;
    main.Append("head", RowKind::Info);
    rows.push_back({"head", RowKind::Info});
    for (int pair = 0; pair < 30; ++pair) {
        auto worker = std::make_unique<ResultListing>();
        worker->WriteInto(pair % 2 ? storeA : storeB);
        for (int r = 0; r < 1 + pair * 7; ++r) {
            std::string text = "pair " + std::to_string(pair) + " row " + std::to_string(r);
            text.resize(100 + static_cast<size_t>(r % 5) * 1000, '.');
            worker->Append(text, RowKind::Added);
            rows.push_back({text, RowKind::Added});
        }
        worker->FileStartRows.push_back(0);
        main.TakeRows(*worker);
        EXPECT_EQ(worker->RowCount(), 0);
        EXPECT_EQ(worker->FileStartRows.size(), 1u);
        worker.reset();
        main.Append("", RowKind::Info);
        rows.push_back({"", RowKind::Info});
    }
    storeA.reset();
    storeB.reset();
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

TEST(ResultListingTest, ReservedRowsLieInOneSpan) {
    // A pair's reservation (the matcher makes one) keeps its rows together,
    // so a plain listing of it is one write.
    ResultListing l;
    l.Append("head", RowKind::Info);
    l.ReserveMore(30000, 30000 * 214);
    for (int i = 0; i < 30000; ++i) l.Append(std::string(214, 'x'), RowKind::Same);
    int spans = 0;
    l.ForEachLineSpan([&](std::string_view) { return ++spans > 0; });
    EXPECT_LE(spans, 2);
    l.Append("tail", RowKind::Info);
    EXPECT_EQ(l.RowCount(), 30002);
    EXPECT_EQ(l.Row(30001), "tail");
}

TEST(ResultListingTest, SpanStopsWhenTheSinkRefuses) {
    ResultListing l;
    for (int i = 0; i < 3; ++i) l.Append("x", RowKind::Same);
    int calls = 0;
    EXPECT_FALSE(l.ForEachLineSpan([&](std::string_view) { return ++calls > 5; }));
    EXPECT_EQ(calls, 1);
}

TEST(ResultListingTest, RowsBuiltInPlaceMatchBuiltRows) {
    const RowLayout layouts[] = {RowLayout::Same, RowLayout::Changed, RowLayout::Added,
                                 RowLayout::Deleted, RowLayout::TwoTexts};
    const std::string texts[] = {"", "abc", std::string(300, 'x'), "[EOF]",
                                 "a\x82\xa0\x82\xa2\x82\xa4"};
    ResultListing l;
    std::vector<Expected> rows;
    for (int width : {0, 4, 100}) {
        for (bool numbers : {false, true}) {
            for (RowLayout layout : layouts) {
                for (const std::string& t : texts) {
                    const RowGeometry g{width, numbers};
                    AppendBuiltRow(l, RowKind::Changed, layout, t, 123456, t + "!", 7, g);
                    rows.push_back({BuildRow(layout, t, 123456, t + "!", 7, g), RowKind::Changed});
                }
            }
        }
    }
    ExpectRows(l, rows);
}

}  // namespace
}  // namespace pelmoraw
