// Every place that walks code page 932 characters agrees on where they end,
// on texts with lone lead bytes and lead bytes without a legal trail byte:
// the cut of a row's texts, the bar after it (also once the row is
// converted for the clipboard), the marking of changed rows,
// the binary dump's character column and the report made from the rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/binary_dump.h"
#include "engine/build_row.h"
#include "engine/compare_options.h"
#include "engine/report_writer.h"
#include "engine/result_listing.h"
#include "engine/row_layout.h"
#include "engine/text_lines.h"
#include "platform/codepage932.h"
#include "support/listing_rows.h"
#include "view/char_marking.h"
#include "view/row_text.h"

namespace pelmoraw {
namespace {

// Where characters start when the walk goes by lead bytes alone, or by
// legal pairs (the marking's rule); the text's end counts as a start.
std::set<size_t> Starts(std::string_view text, bool leadBytesAlone) {
    std::set<size_t> starts;
    size_t p = 0;
    while (p < text.size()) {
        starts.insert(p);
        const bool lead = cp932::IsLeadByte(static_cast<unsigned char>(text[p]));
        p += leadBytesAlone ? (lead ? 2 : 1) : static_cast<size_t>(cp932::CharWidthAt(text, p));
    }
    starts.insert(std::min(p, text.size()));
    return starts;
}

const std::vector<std::string> kTexts = {
    "ab\x81"
    "0",       // lead byte, then a byte that is no trail byte
    "ab\x81",  // lead byte at the very end
    "a\x82\xa0"
    "b\x82\xa2",                         // legal pairs
    "\x81\x81\x81\x40z",                 // a trail byte that is also a lead byte
    "\x82 b\x82",                        // lead byte before a blank
    "x\xfd\x82\x7f\x82\xa0",             // 0xFD leads nothing; 0x82 0x7F is no pair
    "\xa6\xdf\x82\xa0\xb1\x81\x3f!",     // half-width katakana, then a lone lead
    "\x82\xa0\x82\xa2\x82\xa4\x82\xa6",  // four double-byte characters
};

TEST(CharacterWalksTest, CutsEndOnACharacterBoundaryOfEveryWalk) {
    for (const std::string& t : kTexts) {
        SCOPED_TRACE(::testing::PrintToString(t));
        const std::set<size_t> byLead = Starts(t, true), byPair = Starts(t, false);
        for (int limit = 0; limit <= static_cast<int>(t.size()) + 1; ++limit) {
            SCOPED_TRACE(limit);
            const std::string_view cut = FitText(t, limit);
            ASSERT_LE(cut.size(), static_cast<size_t>(std::max(limit, 0)));
            EXPECT_EQ(cut, std::string_view(t).substr(0, cut.size()));
            EXPECT_TRUE(byLead.count(cut.size()));
            EXPECT_TRUE(byPair.count(cut.size()));
            // As long as it can be: only a character that does not fit is dropped.
            if (cut.size() < t.size() && static_cast<int>(cut.size()) < limit) {
                EXPECT_EQ(static_cast<int>(cut.size()), limit - 1);
                EXPECT_TRUE(cp932::IsLeadByte(static_cast<unsigned char>(t[cut.size()])));
            }
        }
    }
}

TEST(CharacterWalksTest, RowsKeepTheirBarAndMarksCoverWholeCharacters) {
    for (const std::string& t : kTexts) {
        const std::string other = "X" + t.substr(1);
        for (int width = 1; width <= static_cast<int>(t.size()) + 2; ++width) {
            for (bool numbers : {false, true}) {
                SCOPED_TRACE(::testing::PrintToString(t) + " W=" + std::to_string(width) +
                             (numbers ? " numbers" : ""));
                const RowGeometry g{width, numbers};
                const int split = width + (numbers ? kNumberedTextOffset : 0);
                const std::string row = BuildRow(RowLayout::Changed, t, 1, other, 2, g);
                ASSERT_EQ(row[static_cast<size_t>(split)], kBar);
                // Converted for the clipboard, the row keeps its bar.
                std::u16string shown;
                AppendRowUtf16(row, RowKind::Changed, split, shown);
                EXPECT_EQ(std::count(shown.begin(), shown.end(), u'|'), 1);
                // A cut text never leaves a lead byte right before the bar.
                const std::string_view left = FitText(t, width);
                if (left.size() < t.size() && !left.empty()) {
                    EXPECT_FALSE(Starts(left, true).count(left.size() - 1) &&
                                 cp932::IsLeadByte(static_cast<unsigned char>(left.back())));
                }
                for (int agree : {1, 2, 3}) {
                    const auto marks = MarkChangedRow(row, split, true, agree);
                    ASSERT_TRUE(marks.has_value());
                    EXPECT_EQ((*marks)[static_cast<size_t>(split)], CharMark::None);
                    // Both bytes of a character of a half carry the same mark.
                    for (int side = 0; side < 2; ++side) {
                        const size_t from = side == 0 ? 0 : static_cast<size_t>(split) + 1;
                        const std::string_view half =
                            std::string_view(row).substr(from, static_cast<size_t>(split));
                        const std::set<size_t> starts = Starts(half, false);
                        for (size_t p = 0; p + 1 < half.size(); ++p) {
                            if (cp932::CharWidthAt(half, p) == 2 && starts.count(p)) {
                                EXPECT_EQ((*marks)[from + p], (*marks)[from + p + 1]) << p;
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(CharacterWalksTest, DumpColumnsHoldOnlyWholeCharacters) {
    std::string block;
    for (const std::string& t : kTexts) block += t;
    block.resize(256, '\x81');  // ends on a lead byte: judged alone at the block's end
    TextLines rows;
    DumpBlock(0, reinterpret_cast<const unsigned char*>(block.data()), block.size(), rows);
    ASSERT_GT(rows.size(), 2u);
    for (size_t r = 1; r + 1 < rows.size(); ++r) {
        const std::string_view row = rows[r];
        SCOPED_TRACE(std::string(row));
        // After the offset, sixteen bytes in hex and the "|   " before the column.
        const std::string_view column = row.substr(61);
        // Each lead byte there is the first of a legal pair, so both walks
        // see the same characters, and a cut of the row agrees with them.
        EXPECT_EQ(Starts(column, true), Starts(column, false));
        for (int limit = 55; limit <= static_cast<int>(row.size()); ++limit)
            EXPECT_TRUE(Starts(row, false).count(FitText(row, limit).size())) << limit;
    }
}

TEST(CharacterWalksTest, ReportWritesTheRowsAsTheListingReadsThem) {
    ResultListing listing;
    const RowGeometry g{3, false};
    for (const std::string& t : kTexts)
        AppendBuiltRow(listing, RowKind::Changed, RowLayout::Changed, t, 1, t, 1, g);
    CompareOptions options;
    options.DispColumn = "3";
    options.SameLineDisp = "0";
    std::string report;
    ASSERT_TRUE(WriteCompareReport(listing, options, [&](std::string_view b) {
        report.append(b);
        return true;
    }));
    for (int64_t i = 0; i < listing.RowCount(); ++i)
        EXPECT_NE(report.find("\r\n" + testing::RowText(listing, i) + "\r\n"), std::string::npos)
            << i;
}

}  // namespace
}  // namespace pelmoraw
