// The listing as a web page: the marks of changed rows as the view marks
// them, escaped text, line numbers, links between blocks and the summary,
// and a page made in pieces as the rows come.
#include "view/html_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/build_row.h"
#include "engine/compare_pair.h"
#include "engine/progress.h"
#include "platform/codepage932.h"
#include "platform/file_system.h"
#include "support/listing_rows.h"
#include "support/temp_dir.h"

namespace pelmoraw {
namespace {

// The tests build listings row by row or by comparing small temporary files, gather the bytes the
// report hands to its sink into one string, and check the markup as text. LineRows and Cells take
// that string apart without an HTML parser, so they lean on the writer's layout: one table row per
// text line, cells opened by a bare "<td>" and not closed. A line row has six cells: marker, old
// number, old text, middle mark, new number, new text. Most tests write a finished result through
// WriteHtmlReport; the last two drive HtmlReport themselves, with Add for rows and Finish for the
// end.
constexpr int kWidth = 20;

// Width and split column must match the {kWidth, false} that the tests pass when building rows, as
// the page cuts each row's text at these columns.
HtmlReportStyle SmallStyle(bool upper = true) {
    HtmlReportStyle s;
    s.width = kWidth;
    s.splitColumn = kWidth;
    s.upper = upper;
    return s;
}

// A failed write is reported as a test failure, yet the bytes gathered so far are still returned.
std::string PageOf(const ResultListing& listing, const HtmlReportStyle& style,
                   const std::vector<SummaryEntry>& summary = {}) {
    CompareResults results;
    results.Listing = listing;
    results.SummaryRows = summary;
    std::string out;
    EXPECT_TRUE(WriteHtmlReport(results, style, [&](std::string_view b) {
        out.append(b);
        return true;
    }));
    return out;
}

// The page's table rows of listing rows (not two-text rows), in order.
std::vector<std::string> LineRows(const std::string& page) {
    std::vector<std::string> rows;
    // The filters look at the whole line, cell text included, so a test's own text must not
    // contain "class=I" or "colspan", or its row would drop out.
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("<tr", 0) == 0 && line.find("class=I") == std::string::npos &&
            line.find("<td class=r>") == std::string::npos &&
            line.find("colspan") == std::string::npos)
            rows.push_back(line);
    return rows;
}

// The cells of a table row written as "<td>a<td>b...".
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    // The last cell has no "<td>" after it and runs to the end of the line.
    // "<tr><td><td>1<td>x<td><td>1<td>" gives six cells: empty, "1", "x", empty, "1", empty.
    for (size_t p = row.find("<td>"); p != std::string::npos;) {
        const size_t next = row.find("<td>", p + 4);
        cells.push_back(
            row.substr(p + 4, next == std::string::npos ? std::string::npos : next - p - 4));
        p = next;
    }
    return cells;
}

// Listing rows hold code page 932 bytes while the literals here and the page are UTF-8, so
// Japanese input is converted before it goes into a row.
std::string Cp932(const char* utf8) { return cp932::FromUtf8(utf8); }

// Class d marks characters only the old text has, a those only the new text has, and c a
// replacement, marked on both sides. The characters in the last case share their lead byte in code
// page 932 and differ in the second, so a mark set byte by byte would split them.
TEST(HtmlReportTest, ChangedRowsShowTheViewsMarks) {
    struct Case {
        const char* name;
        std::string oldText, newText;
        bool upper;
        const char* left;  // the text cells, UTF-8
        const char* right;
    } cases[] = {
        {"an old character left out", "abcXdef", "abcdef", true, "abc<span class=d>X</span>def",
         "abcdef"},
        {"characters put in", "abcdef", "abcXYdef", true, "abcdef",
         "abc<span class=a>XY</span>def"},
        {"case counts", "Abc", "abc", true, "<span class=c>A</span>bc", "<span class=c>a</span>bc"},
        {"case ignored", "Abc", "abc", false, "Abc", "abc"},
        {"a double-byte character replaced", Cp932("日本語x"), Cp932("日本誤x"), true,
         "日本<span class=c>語</span>x", "日本<span class=c>誤</span>x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultListing listing;
        AppendBuiltRow(listing, RowKind::Changed, RowLayout::Changed, c.oldText, 1, c.newText, 1,
                       {kWidth, false});
        const std::vector<std::string> rows = LineRows(PageOf(listing, SmallStyle(c.upper)));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0],
                  std::string("<tr class=C><td>C<td>1<td>") + c.left + "<td>|<td>1<td>" + c.right);
    }
}

TEST(HtmlReportTest, TextIsEscapedAndRecoded) {
    ResultListing listing;
    // The control bytes come out as visible symbols, 01 as U+2401 and 7F as U+2421. The second
    // byte of 表 in code page 932 is 5C, the backslash, so the character has to be recoded as a
    // pair. The new line number passed here is 0, yet the page shows its own count, 1.
    AppendBuiltRow(listing, RowKind::Same, RowLayout::Same, "a<b>&\"c\x01\x7F" + Cp932("表"), 1, "",
                   0, {kWidth, false});
    listing.Append(Cp932("新ファイルなし <x>"), RowKind::Info);
    const std::string page = PageOf(listing, SmallStyle());
    const std::vector<std::string> rows = LineRows(page);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], "<tr><td><td>1<td>a&lt;b&gt;&amp;&quot;c\u2401\u2421表<td><td>1<td>");
    EXPECT_NE(page.find("<td colspan=5>新ファイルなし &lt;x&gt;\n"), std::string::npos);
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
}

// The numbers the page counts are the numbers the listing shows when it
// shows them; the texts are the rows' texts after them.
TEST(HtmlReportTest, LineNumbersAreTheListingsOwn) {
    testing::TempDir dir("pelmoraw-html-");
    const std::string oldPath = dir.Write("old.txt",
                                          "first\nalpha one\ncommon one\na deleted line\n"
                                          "common two\ncommon three\nlast\n");
    const std::string newPath = dir.Write("new.txt",
                                          "first\nalpha two\ncommon one\ncommon two\n"
                                          "an added line\ncommon three\nlast\n");
    CompareOptions options;
    options.DispColumn = "30";
    options.DispLineNo = 1;
    SilentProgress progress;
    CompareResults results;
    ComparePair(options, platform::FilePath::FromNative(oldPath),
                platform::FilePath::FromNative(newPath), false, results, progress);
    std::string page;
    // The style comes from the same options as the comparison, so the page splits the rows at the
    // columns they were built with.
    ASSERT_TRUE(WriteHtmlReport(results, HtmlReportStyleFor(options), [&](std::string_view b) {
        page.append(b);
        return true;
    }));
    const std::vector<std::string> rows = LineRows(page);
    const ResultListing& listing = results.Listing;
    const size_t split = static_cast<size_t>(options.SplitColumn());
    std::string kinds;
    // Index of the next page row, moved in step with the listing's line rows; the check after the
    // loop finds rows the page has too many.
    size_t n = 0;
    for (int64_t i = 0; i < listing.RowCount(); ++i) {
        const RowKind kind = listing.Kind(i);
        if (kind != RowKind::Same && !IsDifference(kind)) continue;
        kinds += Marker(kind);
        SCOPED_TRACE(i);
        ASSERT_LT(n, rows.size());
        const std::vector<std::string> cells = Cells(rows[n++]);
        ASSERT_EQ(cells.size(), 6u);
        const std::string row = testing::RowText(listing, i);
        // For an all-blank string find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole string is erased.
        auto trimmed = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
        // A changed row's marks aside.
        auto text = [](std::string cell) {
            for (size_t p; (p = cell.find("<span class=")) != std::string::npos;)
                cell.erase(p, cell.find('>', p) - p + 1);
            for (size_t p; (p = cell.find("</span>")) != std::string::npos;) cell.erase(p, 7);
            return cell;
        };
        // An added row has no old side to compare. On the others, columns 0 to 4 hold the number
        // and the text starts at column 6.
        if (kind != RowKind::Added) {
            EXPECT_EQ(std::stoi(cells[1]), std::stoi(row.substr(0, 5)));
            EXPECT_EQ(text(cells[2]), trimmed(row.substr(6, split - 6)));
        }
        // Past the split column come five columns of number, then the text from split + 7. stoi
        // skips leading blanks, so padding does not matter.
        if (kind == RowKind::Changed || kind == RowKind::Added) {
            EXPECT_EQ(std::stoi(cells[4]), std::stoi(row.substr(split + 1, 5)));
            EXPECT_EQ(text(cells[5]), trimmed(row.substr(split + 7)));
        }
    }
    EXPECT_EQ(n, rows.size());
    // Every kind of line row took part.
    for (char k : {' ', 'C', 'A', 'D'}) EXPECT_NE(kinds.find(k), std::string::npos) << k;
}

TEST(HtmlReportTest, SummaryRowsAndBlocksLinkBothWays) {
    testing::TempDir dir("pelmoraw-html-");
    CompareResults results;
    SilentProgress progress;
    CompareOptions counted, uncounted;
    uncounted.CountStep = 0;
    // Both pairs go into the same results, which makes them pairs 0 and 1. Looping over pointers
    // lets the address tell which name to use.
    for (const CompareOptions* options : {&counted, &uncounted}) {
        const std::string name = options == &counted ? "a" : "b";
        ComparePair(*options, platform::FilePath::FromNative(dir.Write(name + ".old", "x\n")),
                    platform::FilePath::FromNative(dir.Write(name + ".new", "y\nx\n")), false,
                    results, progress);
    }
    // The summary block's rows are not shown as rows: the table stands for them.
    results.Listing.Append("", RowKind::Separator);
    results.Listing.Append("summary row text", RowKind::Changed);
    std::string page;
    ASSERT_TRUE(WriteHtmlReport(results, SmallStyle(), [&](std::string_view b) {
        page.append(b);
        return true;
    }));
    EXPECT_EQ(page.find("summary row text"), std::string::npos);

    // What follows each lead in the page, up to the first byte of stop.
    auto after = [&page](const std::string& lead, const char* stop) {
        std::set<std::string> found;
        // Ids are written without quotes and end at a blank or ">", so " id=s0 class=C" yields
        // "s0". The set drops repeated links.
        for (size_t p = page.find(lead); p != std::string::npos; p = page.find(lead, p + 1)) {
            const size_t from = p + lead.size();
            found.insert(page.substr(from, page.find_first_of(stop, from) - from));
        }
        return found;
    };
    const std::set<std::string> ids = after(" id=", " >"), targets = after("href=\"#", "\"");
    // No link goes to p1, since pair b has no summary row to hold one; its block still links to
    // s1.
    EXPECT_EQ(targets, (std::set<std::string>{"summary", "p0", "s0", "s1"}));
    for (const std::string& t : targets) EXPECT_TRUE(ids.count(t)) << t;
    // Pair a's summary row links to its block; pair b, counted nowhere,
    // lands on the table.
    EXPECT_NE(page.find("<tr id=s0 class=C><td><a href=\"#p0\""), std::string::npos);
    EXPECT_NE(page.find("<section id=summary>\n<span id=s1></span>"), std::string::npos);
}

TEST(HtmlReportTest, ALongListingIsWrittenInPiecesOfBoundedTables) {
    ResultListing listing;
    AppendBuiltRow(listing, RowKind::FileName, RowLayout::TwoTexts, "old", 0, "new", 0,
                   {kWidth, false});
    for (int i = 0; i < 3000; ++i)
        AppendBuiltRow(listing, RowKind::Same, RowLayout::Same, "line " + std::to_string(i), i + 1,
                       "", 0, {kWidth, false});
    std::vector<size_t> pieces;
    std::string page;
    HtmlReport report(SmallStyle(), [&](std::string_view b) {
        pieces.push_back(b.size());
        page.append(b);
        return true;
    });
    std::string scratch;
    for (int64_t i = 0; i < listing.RowCount(); ++i)
        ASSERT_TRUE(report.Add(listing.Kind(i), listing.Row(i, scratch)));
    // Checked before Finish, which could otherwise supply the second piece itself.
    EXPECT_GE(pieces.size(), 2u);  // handed on before the end
    ASSERT_TRUE(report.Finish({}, RunTotals{}));
    EXPECT_LT(*std::max_element(pieces.begin(), pieces.end()), size_t{256} << 10);
    size_t tables = 0;
    for (size_t p = page.find("<table class=l>"); p != std::string::npos;
         p = page.find("<table class=l>", p + 1))
        ++tables;
    EXPECT_EQ(tables, 6u);  // 500 rows each
    // A full table of 500 rows reserves 8000px, which is 16px a row.
    EXPECT_NE(page.find("contain-intrinsic-block-size:auto 8000px"), std::string::npos);
    EXPECT_EQ(LineRows(page).back(), "<tr><td><td>3000<td>line 2999<td><td>3000<td>");
    EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
}

TEST(HtmlReportTest, ASinkThatFailsStopsThePage) {
    int calls = 0;
    // The sink refuses its very first call, as 1 < 1 is false. Finish must pass the failure on,
    // and the later Add must fail without calling the sink again, so the count stays at 1.
    HtmlReport report(SmallStyle(), [&](std::string_view) { return ++calls < 1; });
    EXPECT_FALSE(report.Finish({}, RunTotals{}));
    EXPECT_FALSE(report.Add(RowKind::Info, "x"));
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace pelmoraw
