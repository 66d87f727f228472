// The saved compare report: shortened same runs, marker rows, CR LF lines,
// and saving that never damages an existing file.
#include "engine/report_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/build_row.h"
#include "platform/codepage932.h"
#include "platform/read_problem.h"
#include "support/temp_dir.h"

namespace pelmoraw {
namespace {

namespace fs = std::filesystem;

// Small geometry so expected rows stay readable: W = 10, half = "----".
CompareOptions SmallOptions(const char* sameLineDisp) {
    CompareOptions o;
    // Must stay equal to the width in the RowGeometry of Expected, which lays out the marker rows.
    o.DispColumn = "10";
    o.OutputColumns = "8";
    // Handed on as text, so values such as "-3" reach the writer as a user would enter them.
    o.SameLineDisp = sameLineDisp;
    return o;
}

// Rows are named by kind and position ("C3" is the changed row at index 3).
ResultListing ListingOf(const std::string& kinds) {
    ResultListing listing;
    // The characters are the values of RowKind, hence the plain cast. Only the text swaps a blank
    // for "s": "_ C" gives the rows "_0", "s1" and "C2", and the middle one still has the blank as
    // its kind.
    for (size_t i = 0; i < kinds.size(); ++i)
        listing.Append(std::string(1, kinds[i] == ' ' ? 's' : kinds[i]) + std::to_string(i),
                       static_cast<RowKind>(kinds[i]));
    return listing;
}

// The sink accepts every piece and joins them, so the result does not depend on how the writer
// cuts its output. A failed write is noted, but the text so far is still returned for comparison.
std::string Report(const ResultListing& listing, const CompareOptions& o) {
    std::string out;
    EXPECT_TRUE(WriteCompareReport(listing, o, [&](std::string_view b) {
        out.append(b);
        return true;
    }));
    return out;
}

// Expected lines: "<oc>" etc. stand for marker rows, "<skip N>" for the
// left-out row, anything else for a row text.
std::string Expected(const std::vector<std::string>& tokens) {
    const RowGeometry g{10, false};
    // Marker rows go through BuildRow like real ones, so padding and the middle part need not be
    // spelled out here.
    auto mark = [&](const std::string& l, const std::string& r) {
        return BuildRow(RowLayout::TwoTexts, l, 0, r, 0, g);
    };
    std::string out;
    // For "<skip 3>" the number is what lies between the sixth character and the closing bracket:
    // 8 - 7 = 1 character, "3".
    for (const std::string& t : tokens) {
        std::string line;
        if (t == "<oc>")
            line = mark("----", "+ Changed ----");
        else if (t == "<cc>")
            line = mark("----", "+----");
        else if (t == "<oa>")
            line = mark("----", "+ Added ----");
        else if (t == "<ca>")
            line = mark("", "+----");
        else if (t == "<od>" || t == "<cd>")
            line = mark("----", "+");
        else if (t.rfind("<skip ", 0) == 0)
            line = mark("--- " + t.substr(6, t.size() - 7) + " same lines -------", "      ");
        else
            line = t;
        // Every line ends in CR LF, the last one too. No tokens give an empty string, which is
        // what the empty listing expects.
        out += line + "\r\n";
    }
    return out;
}

// In the first case rows 3 to 10 are same rows. With n = 5, s3 to s7 are written and the remaining
// three become one left-out row, placed just before the changed run opens. That row needs a
// following row: a same run at the end of the listing loses its rest without a trace. Likewise a
// run of differences that ends the listing gets no closing marker.
TEST(ReportWriterTest, RunsAndMarkers) {
    struct Case {
        const char* name;
        std::string kinds;
        const char* sameLineDisp;
        std::vector<std::string> expected;
    } cases[] = {
        {"long same run before a change",
         "_F_" + std::string(8, ' ') + "C_",
         "5",
         {"_0", "F1", "_2", "s3", "s4", "s5", "s6", "s7", "<skip 3>", "<oc>", "C11", "<cc>",
          "_12"}},
        {"run not longer than n is kept whole",
         "_     _",
         "5",
         {"_0", "s1", "s2", "s3", "s4", "s5", "_6"}},
        {"same rows at the end: dropped, no left-out row", "_       ", "2", {"_0", "s1", "s2"}},
        {"n 0 writes every row",
         "_       C",
         "0",
         {"_0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "<oc>", "C8"}},
        {"n below 0 is taken as 0", "_   A", "-3", {"_0", "s1", "s2", "s3", "<oa>", "A4"}},
        {"added run touching a deleted run",
         "_AADD_",
         "5",
         {"_0", "<oa>", "A1", "A2", "<ca>", "<od>", "D3", "D4", "<cd>", "_5"}},
        {"changed run then same rows", "CC   ", "1", {"<oc>", "C0", "C1", "<cc>", "s2"}},
        {"same run ended by a difference row", "    D", "1", {"s0", "<skip 3>", "<od>", "D4"}},
        {"empty listing", "", "5", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Report(ListingOf(c.kinds), SmallOptions(c.sameLineDisp)), Expected(c.expected));
    }
}

TEST(ReportWriterTest, DefaultGeometryLeftOutRow) {
    ResultListing listing = ListingOf(std::string(20, ' ') + "C");
    std::string report = Report(listing, CompareOptions{});
    std::istringstream in(report);
    std::string line;
    // Five same rows come first, so the sixth line read is the left-out row for the other 20 - 5 =
    // 15.
    for (int i = 0; i < 6; ++i) std::getline(in, line);
    // "--- 15 same lines ---" and 128 hyphens, cut to W + 7; six blanks at W.
    std::string expected = ("--- 15 same lines ---" + std::string(128, '-')).substr(0, 107);
    // Of the 107 characters, 100 to 105 turn blank and one hyphen stays at 106. Blanks then fill
    // the row to 214, twice 107.
    expected.replace(100, 6, "      ");
    expected += std::string(214 - expected.size(), ' ');
    // getline removes only the LF, so the CR is still at the end of the line.
    EXPECT_EQ(line, expected + "\r");
    std::getline(in, line);
    EXPECT_EQ(line.substr(100, 11), "+ Changed -");
}

// The shortened listing row by row: the report's lines without their line
// ends, each row with its own kind, the marker rows as information.
TEST(ReportWriterTest, ShortenedRowsKeepTheirKinds) {
    const ResultListing listing = ListingOf("_F_" + std::string(8, ' ') + "CAAD_");
    const CompareOptions options = SmallOptions("2");
    std::string lines, kinds;
    CompareReport shortened(options, [&](RowKind kind, std::string_view text) {
        lines.append(text).append("\r\n");
        kinds += Marker(kind);
        return true;
    });
    std::string scratch;
    for (int64_t i = 0; i < listing.RowCount(); ++i)
        shortened.Add(listing.Kind(i), listing.Row(i, scratch));
    EXPECT_EQ(lines, Report(listing, options));
    // _0 F1 _2 s3 s4, left-out, <oc> C11 <cc>, <oa> A12 A13 <ca>, <od> D14 <cd>, _15.
    EXPECT_EQ(kinds, "_F_  __C__AA__D__");
}

TEST(ReportWriterTest, StopsWhenTheSinkFails) {
    int calls = 0;
    // The sink takes the first piece and refuses the second. Exactly two calls show that the
    // writer does not try again after a refusal.
    bool ok = WriteCompareReport(ListingOf("_____"), CompareOptions{},
                                 [&](std::string_view) { return ++calls < 2; });
    EXPECT_FALSE(ok);
    EXPECT_EQ(calls, 2);
}

class SaveReportTest : public ::testing::Test {
  protected:
    size_t FileCount() {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {}));
    }
    testing::TempDir temp_{"pelmoraw_report_"};
    // Refers into temp_, so it must be declared after it: members are initialised in the order of
    // declaration.
    const fs::path& dir_ = temp_.Root();
};

TEST_F(SaveReportTest, WritesTheReportAndReplacesAnOldOne) {
    const fs::path target = dir_ / "report.txt";
    // The temporary stream closes at the end of the statement, so the old text is on disk before
    // the save starts.
    std::ofstream(target) << "an older, much longer report that must be replaced whole\n";
    ResultListing listing = ListingOf("_ C");
    SaveResult r = SaveCompareReport(listing, SmallOptions("5"), target.string());
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(testing::ReadFile(target), Expected({"_0", "s1", "<oc>", "C2"}));
    EXPECT_EQ(FileCount(), 1u);  // no temporary file left behind
}

TEST_F(SaveReportTest, EmptyListingGivesEmptyFile) {
    const fs::path target = dir_ / "empty.txt";
    ASSERT_TRUE(SaveCompareReport(ResultListing{}, CompareOptions{}, target.string()).ok);
    ASSERT_TRUE(fs::exists(target));
    // Zero bytes, yet the file must exist: an empty report is still a successful save.
    EXPECT_EQ(fs::file_size(target), 0u);
}

TEST_F(SaveReportTest, FailuresAreReported) {
    // A folder that does not exist.
    SaveResult r =
        SaveCompareReport(ResultListing{}, CompareOptions{}, (dir_ / "no" / "such.txt").string());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("such.txt"), std::string::npos);

    // A name that is only an extension.
    r = SaveCompareReport(ResultListing{}, CompareOptions{}, (dir_ / ".txt").string());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "FileOpen NG");
    EXPECT_FALSE(fs::exists(dir_ / ".txt"));

    // One of the compared files.
    const fs::path input = dir_ / "old.txt";
    std::ofstream(input) << "compared\n";
    r = SaveCompareReport(ListingOf("_"), CompareOptions{}, input.string(), {input.string()});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(testing::ReadFile(input), "compared\n");
    // The desktop program asks for the reason in Japanese.
    r = SaveCompareReport(ListingOf("_"), CompareOptions{}, input.string(), {input.string()},
                          platform::Language::Japanese);
    EXPECT_EQ(r.message, cp932::FromUtf8(input.string() +
                                         ": 比較するファイルの一つなので、上書きしませんでした"));
}

}  // namespace
}  // namespace pelmoraw
