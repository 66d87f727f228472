// The step counts as CSV: the values a pair leaves in its summary entry, the
// rows and kinds of the table, quoting, both encodings, and the safe save.
#include "engine/step_count_csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/compare_pair.h"
#include "engine/progress.h"
#include "platform/codepage932.h"
#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace pelmoraw {
namespace {

// Runs two-file compares, hand-built summary entries and saves to disk, checking the step count
// table byte for byte each time. The first test lets a compare fill an entry's values, and the
// second turns entries and run totals into CSV through the helper below, which collects the output
// in memory. The last test writes real files. Expected text is written as UTF-8 literals and
// converted to code page 932 before it is compared.
std::string Csv(const std::vector<SummaryEntry>& summary, const RunTotals& totals,
                CsvEncoding encoding) {
    std::string out;
    EXPECT_TRUE(WriteStepCountCsv(summary, totals, encoding, [&](std::string_view bytes) {
        out.append(bytes);
        return true;
    }));
    return out;
}

std::string Cp932(const char* utf8) { return cp932::FromUtf8(utf8); }

// Thirteen columns; rows that lack a value still write its empty field, so the commas must add up
// to twelve in each expected row below.
const char* kHeader =
    "種別,旧ファイル,旧実行,旧ｺﾒﾝﾄ,旧合計,新ファイル,新実行,新ｺﾒﾝﾄ,新合計,結果,変更,追加,削除\r\n";

TEST(StepCountCsvTest, EachPairLeavesTheValuesItsSummaryRowShows) {
    // Counts are in the order executable, comment, total. In "changed", the old lines a and beta
    // are executable and "// c" is a comment, giving 2, 1, 3; betx replaces beta (1 changed) and d
    // is new (1 added).
    struct Case {
        const char* name;
        const char* oldText;  // nullptr: no such file
        const char* newText;
        StepCounts old, now;
        const char* result;
        int changed, added, deleted;
    } cases[] = {
        {"changed",
         "a\n// c\nbeta\n",
         "a\n// c\nbetx\nd\n",
         {2, 1, 3},
         {3, 1, 4},
         "変更有",
         1,
         1,
         0},
        {"unchanged", "a\n// c\n", "a\n// c\n", {1, 1, 2}, {1, 1, 2}, "変更無", 0, 0, 0},
        {"old only", "a\nb\n// c\n", nullptr, {2, 1, 3}, {}, "新なし", 0, 0, 3},
        {"new only", nullptr, "a\n", {}, {1, 0, 1}, "旧なし", 0, 1, 0},
        {"neither", nullptr, nullptr, {}, {}, "新旧なし", 0, 0, 0},
    };
    testing::TempDir dir("pelmoraw-csv-");
    CompareOptions options;
    // Without this marker the "// c" lines would not be expected to count as comments.
    options.Comment = "//";
    SilentProgress progress;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string oldPath = dir.Path(std::string(c.name) + ".old.txt");
        const std::string newPath = dir.Path(std::string(c.name) + ".new.txt");
        // A null text leaves the path without a file, which is how the one-sided and "neither"
        // cases arise.
        if (c.oldText) testing::WriteFile(oldPath, c.oldText);
        if (c.newText) testing::WriteFile(newPath, c.newText);
        CompareResults results;
        ComparePair(options, platform::FilePath::FromNative(oldPath),
                    platform::FilePath::FromNative(newPath), false, results, progress);
        ASSERT_EQ(results.SummaryRows.size(), 1u);
        const SummaryEntry& e = results.SummaryRows[0];
        const SummaryRowValues& v = e.Values;
        EXPECT_EQ(v.OldPath, oldPath);
        EXPECT_EQ(v.NewPath, newPath);
        auto side = [](const StepCounts& s) {
            return std::vector<int>{s.Executable, s.Comment, s.Total};
        };
        EXPECT_EQ(side(v.Old), side(c.old));
        EXPECT_EQ(side(v.New), side(c.now));
        EXPECT_EQ(v.Result, Cp932(c.result));
        EXPECT_EQ(std::vector<int>({v.Changed, v.Added, v.Deleted}),
                  std::vector<int>({c.changed, c.added, c.deleted}));
        // The row's text is made from those values, naming the files.
        EXPECT_EQ(e.Text(), FormatSummaryRow(v));
        EXPECT_NE(e.Text().find(std::string(FileNameOf(oldPath))), std::string::npos);
        // The values keep the full paths, but the row's text must not contain the directory.
        EXPECT_EQ(e.Text().find(dir.Path("")), std::string::npos);
    }
}

TEST(StepCountCsvTest, RowsOfEveryKindQuotedAndInBothEncodings) {
    std::vector<SummaryEntry> summary(5);
    // A rule line has no counterpart in the expected CSV.
    summary[0].From = SummaryEntry::Origin::DirectoryRule;
    summary[0].Row = "-----";
    summary[1].From = SummaryEntry::Origin::DirectoryPaths;
    // In code page 932 the second byte of 表 is 0x5C, the backslash, so splitting the path bytewise
    // would cut the character.
    summary[1].Values = {.OldPath = Cp932("旧/表"), .NewPath = "new"};  // whole in both encodings
    summary[2].PairIndex = 0;
    summary[2].Values = {.OldPath = "old/a,b.txt",
                         .Old = {7, 2, 9},
                         .NewPath = "new/say \"hi\".txt",
                         .New = {8, 1, 9},
                         .Result = Cp932("変更有"),
                         .Changed = 1,
                         .Added = 2,
                         .Deleted = 3};
    // The problem's row text lands in the result column, after seven empty fields.
    summary[3].From = SummaryEntry::Origin::Problem;
    summary[3].Values.OldPath = "old/locked";
    summary[3].Row = Cp932("old/locked: 読めません (permission denied)");
    summary[4] = summary[2];
    // The line feed stays bare inside the quotes, while the row itself ends in CRLF.
    summary[4].Values.OldPath = "old/line\nbreak";
    // Sums of the two file rows: totals 9+9=18, old comments 2+2=4. The expected executable counts
    // follow by subtraction, 18-4=14 and 18-2=16.
    const RunTotals totals{18, 4, 18, 2, 2, 4, 6};

    const std::string expected =
        Cp932(kHeader) + Cp932("フォルダ,旧/表,,,,new,,,,,,,\r\n") +
        Cp932(
            "ファイル,\"old/a,b.txt\",7,2,9,\"new/say \"\"hi\"\".txt\",8,1,"
            "9,変更有,1,2,3\r\n") +
        Cp932(
            "エラー,old/locked,,,,,,,,old/locked: 読めません "
            "(permission denied),,,\r\n") +
        Cp932(
            "ファイル,\"old/line\nbreak\",7,2,9,\"new/say \"\"hi\"\".txt\","
            "8,1,9,変更有,1,2,3\r\n") +
        Cp932("合計,,14,4,18,,16,2,18,,2,4,6\r\n");
    EXPECT_EQ(Csv(summary, totals, CsvEncoding::Cp932), expected);
    // The UTF-8 form is the same table converted, preceded by a byte order mark.
    EXPECT_EQ(Csv(summary, totals, CsvEncoding::Utf8), "\xEF\xBB\xBF" + cp932::ToUtf8(expected));
    // No summary block, no totals row: the header alone.
    EXPECT_EQ(Csv({}, RunTotals{}, CsvEncoding::Cp932), Cp932(kHeader));
}

TEST(StepCountCsvTest, SavedLikeTheReport) {
    testing::TempDir dir("pelmoraw-csv-");
    const std::string input = dir.Write("new.txt", "x\n");
    CompareResults results;
    // The target is also in the list of inputs, so the save must fail and leave the file's content
    // as it was.
    SaveResult r = SaveStepCountCsv(results, CsvEncoding::Cp932, input, {input});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(testing::ReadFile(input), "x\n");
    r = SaveStepCountCsv(results, CsvEncoding::Cp932, dir.Path(".csv"));
    EXPECT_EQ(r.message, "FileOpen NG");
    const std::string target = dir.Path("steps.csv");
    ASSERT_TRUE(SaveStepCountCsv(results, CsvEncoding::Cp932, target).ok);
    EXPECT_EQ(testing::ReadFile(target), Cp932(kHeader));
}

}  // namespace
}  // namespace pelmoraw
