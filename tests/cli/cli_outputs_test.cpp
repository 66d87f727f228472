// pelmoraw-cli with folders, the saved report (--report) and compare
// documents (--cmp, --save-cmp).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli_runner.h"
#include "platform/codepage932.h"

namespace pelmoraw {
namespace {

namespace fs = std::filesystem;
using testing::CliResult;
using testing::ReadFile;

class CliOutputsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir_ / "run");
        std::string same;
        for (int i = 0; i < 12; ++i) same += "same line " + std::to_string(i) + "\n";
        Write("old/a.txt", same + "x = 1;\n");
        Write("new/a.txt", same + "x = 2;\n");
        Write("old/sub/b.h", "int b;\n");
        Write("new/sub/b.h", "int b;\n");
        Write("new/sub/c.cpp", "added();\n");
        Write("ini", "[Setting]\nSameAllSkip=1\nWildCard=.txt;.h;.cpp\n");
    }

    void Write(const std::string& name, const std::string& bytes) { temp_.Write(name, bytes); }

    // Enough pairs for the worker threads, rows of all kinds and sizes.
    void WriteManyPairs() {
        for (int i = 0; i < 60; ++i) {
            std::string text;
            for (int k = 0; k < i * 13; ++k)
                text += (k % 7 ? "line " : "\xe8\xa1\x8c ") + std::to_string(k * i) + "\n";
            const std::string name =
                "d" + std::to_string(i % 5) + "/f" + std::to_string(i) + ".txt";
            if (i % 9 != 4) Write("old/" + name, text);
            if (i % 11 != 3) Write("new/" + name, i % 4 ? text : "added\n" + text + "tail\n");
        }
    }

    // The run of args on one core, where every row is laid out as it is made.
    CliResult RunOnOneCore(std::vector<std::string> args) {
        args.insert(args.begin(), {"-c", "0", PELMORAW_BIN_DIR "/pelmoraw-cli"});
        return pelmoraw::testing::RunCli(dir_, args, dir_, "", "taskset");
    }
    std::string Path(const std::string& name) const { return temp_.Path(name); }

    // Runs the program in folder cwd (the scratch folder when empty) with
    // stdout and stderr to files.
    CliResult Run(const std::vector<std::string>& args, const fs::path& cwd = {}) {
        return pelmoraw::testing::RunCli(dir_, args, cwd.empty() ? dir_ : cwd);
    }

    pelmoraw::testing::TempDir temp_{"pelmoraw-cli-out-"};
    const fs::path& dir_ = temp_.Root();
};

TEST_F(CliOutputsTest, ComparesTwoFolders) {
    CliResult r = Run({"old", "new"});
    ASSERT_EQ(r.exit, 1) << r.err;
    // File-name rows ("F" and the old path) in walk order: a.txt, then the
    // subfolder's b.h and c.cpp.
    size_t a = r.out.find("Fold/a.txt"), b = r.out.find("Fold/sub/b.h"),
           c = r.out.find("Fold/sub/c.cpp");
    ASSERT_NE(a, std::string::npos) << r.out;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_NE(r.out.find("旧ファイルなし"), std::string::npos);
    // The folder rows of the summary are separators.
    EXPECT_NE(r.out.find("\n=old/sub"), std::string::npos) << r.out;
}

TEST_F(CliOutputsTest, CodePageOutputOfManyPairsIsTheListingRecoded) {
    // Enough pairs for the worker threads, rows of all kinds and sizes: the
    // code page 932 listing is written straight from the row storage, the
    // UTF-8 one row by row.
    WriteManyPairs();
    // With and without line numbers; on every core (pairs laid out on the
    // workers) and on one (rows laid out as they are made); each the same.
    std::string oneCore;
    for (const char* lineNo : {"DispLineNo=1", "DispLineNo=0"}) {
        for (bool pinned : {false, true}) {
            SCOPED_TRACE(std::string(lineNo) + (pinned ? ", one core" : ", every core"));
            auto run = [&](const std::vector<std::string>& args) {
                return pinned ? RunOnOneCore(args) : Run(args);
            };
            CliResult raw = run({"--encoding", "cp932", "--set", lineNo, "old", "new"});
            CliResult utf8 = run({"--set", lineNo, "old", "new"});
            ASSERT_EQ(raw.exit, 1) << raw.err;
            EXPECT_EQ(utf8.exit, 1);
            EXPECT_GT(raw.out.size(), 200000u);
            EXPECT_EQ(cp932::ToUtf8(raw.out), utf8.out);
            if (pinned) {
                EXPECT_EQ(raw.out, oneCore);
            } else {
                oneCore = raw.out;
            }
        }
    }
}

// Rows laid out on the workers go to the file as they are only while the
// listing is written whole and nothing else reads its rows: a shortened
// listing and the saved outputs are those of one core.
TEST_F(CliOutputsTest, ShapedListingsAndSavedOutputsOfManyPairsAreThoseOfOneCore) {
    WriteManyPairs();
    const std::vector<std::string> cases[] = {
        {"--changes-only", "--encoding", "cp932", "old", "new"},
        {"--summary-only", "--encoding", "cp932", "old", "new"},
        {"--report", "saved", "--encoding", "cp932", "old", "new"},
        {"--html", "saved", "--encoding", "cp932", "old", "new"},
        {"--csv", "saved", "old", "new"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0]);
        const CliResult every = Run(args);
        const std::string saved = args[0] == "--report" || args[0] == "--html" || args[0] == "--csv"
                                      ? ReadFile(dir_ / "saved")
                                      : "";
        const CliResult one = RunOnOneCore(args);
        ASSERT_EQ(every.exit, 1) << every.err;
        EXPECT_EQ(every.out, one.out);
        if (!saved.empty()) {
            EXPECT_EQ(saved, ReadFile(dir_ / "saved"));
        }
    }
}

TEST_F(CliOutputsTest, FilesLeftOutOfATreeAreANotice) {
    Write("new/tool.exe", "MZ");
    Write("new/sub/notes.pdf", "%PDF\n");
    CliResult r = Run({"old", "new"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.err,
              "pelmoraw-cli: 2 files left out by the extension lists (WildCard, BinWildCard)\n");
    CliResult quiet = Run({"--quiet", "old", "new"});
    EXPECT_EQ(quiet.exit, 1);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(quiet.out, r.out);
}

TEST_F(CliOutputsTest, ReportIsSavedBesideTheListing) {
    CliResult plain = Run({"old/a.txt", "new/a.txt"});
    CliResult r = Run({"--report", "report.txt", "old/a.txt", "new/a.txt"});
    ASSERT_EQ(r.exit, 1) << r.err;
    EXPECT_EQ(r.out, plain.out);  // the listing itself is unchanged
    const std::string report = ReadFile(dir_ / "report.txt");
    ASSERT_FALSE(report.empty());
    // Every line ends with CR LF; 12 same rows keep 5 plus one left-out row.
    size_t lines = 0;
    for (size_t p = report.find('\n'); p != std::string::npos; p = report.find('\n', p + 1)) {
        ASSERT_GT(p, 0u);
        EXPECT_EQ(report[p - 1], '\r');
        ++lines;
    }
    EXPECT_NE(report.find("--- 7 same lines ---"), std::string::npos);
    EXPECT_NE(report.find("+ Changed "), std::string::npos);
    EXPECT_EQ(report.find("same line 5 "), std::string::npos);
    EXPECT_NE(report.find("same line 4 "), std::string::npos);
    // Code page 932 bytes, whatever the listing's encoding.
    EXPECT_NE(report.find(cp932::FromUtf8("変更有")), std::string::npos);
}

// The report is a text-mode file: a line feed inside a row (here the UTF-8
// form C0 8A of one) is written as CR LF too.
TEST_F(CliOutputsTest, ReportWritesEveryLineFeedAsCrLf) {
    Write("lf/old.txt", "\x61\xc0\x8a\x62\x0a");
    Write("lf/new.txt", "\x78\x0a");
    CliResult r = Run({"--set", "DispColumn=4", "--set", "OutputColumns=4", "--report",
                       "report.txt", "lf/old.txt", "lf/new.txt"});
    ASSERT_EQ(r.exit, 1) << r.err;
    const std::string report = ReadFile(dir_ / "report.txt");
    EXPECT_NE(report.find("\r\na\r\nb |x"), std::string::npos) << report;
    for (size_t p = report.find('\n'); p != std::string::npos; p = report.find('\n', p + 1))
        EXPECT_TRUE(p > 0 && report[p - 1] == '\r') << "a bare LF at " << p;
}

TEST_F(CliOutputsTest, ReportFailureIsAnError) {
    const struct {
        const char* target;
        const char* inStderr;
    } cases[] = {
        {"no/such/folder/report.txt", "cannot save report"},
        {"old", "cannot save report"},  // a folder
        {".txt", "no file name"},
        {"new/a.txt", "new/a.txt: is one of the compared files"},
    };
    const std::string input = ReadFile(dir_ / "new/a.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        CliResult r = Run({"--report", c.target, "old/a.txt", "new/a.txt"});
        EXPECT_EQ(r.exit, 2);
        EXPECT_NE(r.err.find(c.inStderr), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir_ / ".txt"));
    EXPECT_EQ(ReadFile(dir_ / "new/a.txt"), input);
    // In a folder compare every compared file is an input.
    CliResult tree = Run({"--report", "new/sub/b.h", "old", "new"});
    EXPECT_EQ(tree.exit, 2);
    EXPECT_NE(tree.err.find("is one of the compared files"), std::string::npos) << tree.err;
    EXPECT_EQ(ReadFile(dir_ / "new/sub/b.h"), "int b;\n");
}

// The lines of text, split at each line end.
std::vector<std::string> SplitLines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    for (size_t p = 0, q; (q = text.find(end, p)) != std::string::npos; p = q + end.size())
        lines.push_back(text.substr(p, q - p));
    return lines;
}

TEST_F(CliOutputsTest, SummaryOnlyWritesTheListingsSummaryBlock) {
    const std::vector<std::string> cases[] = {
        {"old", "new"},
        {"--color=always", "old/a.txt", "new/a.txt"},
        {"--encoding", "cp932", "--set", "CountStep=0", "old", "new"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0]);
        CliResult whole = Run(args);
        std::vector<std::string> summaryArgs = {"--summary-only"};
        summaryArgs.insert(summaryArgs.end(), args.begin(), args.end());
        CliResult summary = Run(summaryArgs);
        EXPECT_EQ(summary.exit, whole.exit);
        const size_t block = whole.out.find("\n=\n");
        ASSERT_NE(block, std::string::npos) << whole.out;
        EXPECT_EQ(summary.out, whole.out.substr(block + 1));
    }
    // A run found all the same is its one row.
    CliResult same = Run({"--settings", "ini", "--summary-only", "old/sub", "new/sub"});
    EXPECT_EQ(same.exit, 1);  // c.cpp is new
    same = Run({"--settings", "ini", "--summary-only", "old/sub/b.h", "new/sub/b.h"});
    EXPECT_EQ(same.exit, 0);
    EXPECT_EQ(same.out, "_全て同じです。\n");
}

TEST_F(CliOutputsTest, ChangesOnlyIsTheReportAsAListing) {
    const struct {
        const char* option;
        const char* sameLineDisp;  // the report that matches it
    } cases[] = {
        {"--changes-only", "5"},  // SameLineDisp's own value
        {"--changes-only=2", "2"},
        {"--changes-only=0", "0"},  // nothing left out
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        CliResult changes = Run({"--encoding", "cp932", c.option, "old", "new"});
        CliResult report = Run({"--set", std::string("SameLineDisp=") + c.sameLineDisp, "--report",
                                "report.txt", "old", "new"});
        EXPECT_EQ(changes.exit, 1);
        EXPECT_EQ(report.exit, 1);
        const std::vector<std::string> reportLines =
            SplitLines(ReadFile(dir_ / "report.txt"), "\r\n");
        const std::vector<std::string> listed = SplitLines(changes.out, "\n");
        ASSERT_EQ(listed.size(), reportLines.size());
        for (size_t i = 0; i < listed.size(); ++i) {
            EXPECT_EQ(listed[i].substr(1), reportLines[i]) << i;
            // Rows keep their kinds; the report's own rows are information.
            const bool own = reportLines[i].find("+ Changed") != std::string::npos ||
                             reportLines[i].find(" same lines ---") != std::string::npos;
            if (own) {
                EXPECT_EQ(listed[i][0], '_') << i;
            }
            if (reportLines[i].find("x = 2;") != std::string::npos) {
                EXPECT_EQ(listed[i][0], 'C') << i;
            }
        }
    }
    // Coloured like the listing: the changed character on the changed colour.
    CliResult coloured = Run({"--color=always", "--changes-only", "old/a.txt", "new/a.txt"});
    EXPECT_NE(coloured.out.find("\x1b[30;43m2\x1b[0m"), std::string::npos) << coloured.out;
}

// The shortened listing is a listing: a line feed inside a row (the UTF-8
// form C0 8A of one) goes out as the listing writes it, not as the report's
// CR LF.
TEST_F(CliOutputsTest, ChangesOnlyWritesALineFeedInARowAsTheListingDoes) {
    Write("lf/old.txt", "\x61\xc0\x8a\x62\x0a");
    Write("lf/new.txt", "\x78\x0a");
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--set", "DispColumn=4", "--set", "OutputColumns=4"});
        args.insert(args.end(), {"lf/old.txt", "lf/new.txt"});
        return Run(args);
    };
    const CliResult whole = run({});
    const CliResult changes = run({"--changes-only"});
    ASSERT_EQ(changes.exit, 1) << changes.err;
    for (const CliResult* r : {&whole, &changes}) {
        EXPECT_NE(r->out.find("\nCa\nb |x"), std::string::npos) << r->out;
        EXPECT_EQ(r->out.find('\r'), std::string::npos) << r->out;
    }
}

TEST_F(CliOutputsTest, ReportPageAndTableGoBesideTheListingOrInItsPlace) {
    CliResult plain = Run({"old", "new"});
    CliResult saved =
        Run({"--report", "report.txt", "--html", "page.html", "--csv", "steps.csv", "old", "new"});
    EXPECT_EQ(saved.exit, 1);
    EXPECT_EQ(saved.out, plain.out);
    const std::string page = ReadFile(dir_ / "page.html");
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
    // "-" is standard output, in place of the listing; no file is named "-".
    CliResult reportOut = Run({"--report", "-", "old", "new"});
    EXPECT_EQ(reportOut.exit, 1);
    EXPECT_EQ(reportOut.out, ReadFile(dir_ / "report.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "-"));
    CliResult pageOut = Run({"--html", "-", "old", "new"});
    EXPECT_EQ(pageOut.exit, 1);
    EXPECT_EQ(pageOut.out, page);
    CliResult tableOut = Run({"--csv", "-", "old", "new"});
    EXPECT_EQ(tableOut.exit, 1);
    EXPECT_EQ(tableOut.out, ReadFile(dir_ / "steps.csv"));
    // A stream named otherwise meets the listing: the page follows it whole.
    CliResult stream = Run({"--html", "/dev/stdout", "old", "new"});
    EXPECT_EQ(stream.out, plain.out + page);
}

TEST_F(CliOutputsTest, PageAndTableAreSavedAsTheReportIs) {
    const struct {
        const char* option;
        const char* target;
        const char* inStderr;
    } cases[] = {
        {"--html", "new/a.txt", "cannot save HTML report: new/a.txt: is one of the compared files"},
        {"--html", ".html", "no file name"},
        {"--html", "no/such/page.html", "cannot save HTML report"},
        {"--csv", "old/a.txt", "cannot save CSV: old/a.txt: is one of the compared files"},
        {"--csv", "old", "cannot save CSV"},  // a folder
    };
    const std::string input = ReadFile(dir_ / "new/a.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.target);
        CliResult r = Run({c.option, c.target, "old/a.txt", "new/a.txt"});
        EXPECT_EQ(r.exit, 2);
        EXPECT_NE(r.err.find(c.inStderr), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadFile(dir_ / "new/a.txt"), input);
    EXPECT_FALSE(fs::exists(dir_ / ".html"));
}

TEST_F(CliOutputsTest, SavedCompareDocumentRunsFromAnyFolder) {
    CliResult saved = Run(
        {"--set", "TabColumn=8", "--set", "DispColumn=50", "--save-cmp", "set.cmp", "old", "new"});
    ASSERT_EQ(saved.exit, 0) << saved.err;
    EXPECT_EQ(saved.out, "");  // nothing compared
    ASSERT_TRUE(fs::exists(dir_ / "set.cmp"));
    EXPECT_NE(ReadFile(dir_ / "set.cmp").find(dir_.string() + "/old"), std::string::npos);

    CliResult direct =
        Run({"--set", "TabColumn=8", "--set", "DispColumn=50", Path("old"), Path("new")});
    CliResult opened = Run({"--cmp", Path("set.cmp")}, dir_ / "run");
    ASSERT_EQ(opened.exit, 1) << opened.err;
    EXPECT_EQ(opened.out, direct.out);

    // --set still applies on top of the file.
    CliResult narrowed = Run({"--cmp", "set.cmp", "--set", "SubDir=0"});
    EXPECT_EQ(narrowed.out.find("c.cpp"), std::string::npos);
}

// Integers and short strings of the compare document file.
std::string Int(int v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}
std::string Str(const std::string& t) { return std::string(1, static_cast<char>(t.size())) + t; }

// Widths far beyond their range make rows of the widest allowed width, and
// what is saved is the value used.
TEST_F(CliOutputsTest, HugeWidthsAreHeldToTheirLimits) {
    const std::vector<std::string> huge = {
        "--set", "DispColumn=2147483647",    "--set", "TabColumn=2147483647",
        "--set", "OutputColumns=2147483647", "--set", "WildCard=.CPP;.H;.RC;.IDL;.RC2;.TXT"};
    std::vector<std::string> args = huge;
    args.insert(args.end(), {Path("old/a.txt"), Path("new/a.txt")});
    CliResult r = Run(args);
    ASSERT_EQ(r.exit, 1) << r.err;
    std::istringstream rows(r.out);
    std::string row;
    std::getline(rows, row);  // the first rule: both halves cut to W + 7 bytes
    EXPECT_EQ(row, "_" + std::string(2 * 9999 + 7, '-') + std::string(7, ' '));

    args = huge;
    args.insert(args.end(), {"--save-cmp", "huge.cmp", "old", "new"});
    ASSERT_EQ(Run(args).exit, 0);
    const std::string saved = ReadFile(dir_ / "huge.cmp");
    EXPECT_NE(saved.find(Str("20012") + Str("100") + Str("9999")), std::string::npos);
    EXPECT_NE(saved.find(Str("999") + Str(".CPP;.H;.RC;.IDL;.RC2;.TXT")), std::string::npos);
}

TEST_F(CliOutputsTest, ShortenedCompareDocumentTakesTheRestFromTheSettingsFile) {
    // The required sixteen fields only: same files, and SameAllSkip comes
    // from the settings file.
    std::string head = Int(1) + Int(0) + Int(0) + Int(0) + Int(0) + Int(1) + Int(0) + Int(0) +
                       Str("256") + Str("100") + Str("100") + Str(Path("old/sub/b.h")) +
                       Str(Path("new/sub/b.h")) + Str("1") + Str("5") + Str("4");
    Write("short.cmp", head);
    CliResult r = Run({"--settings", "ini", "--cmp", "short.cmp"});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, "_全て同じです。\n");

    Write("broken.cmp", head.substr(0, 40));
    const struct {
        std::vector<std::string> args;
        const char* inStderr;
    } failures[] = {
        {{"--cmp", "broken.cmp"}, "cannot open compare document"},
        {{"--cmp", "missing.cmp"}, "cannot open compare document"},
        {{"--cmp", "short.cmp", "old", "new"}, "--cmp takes OLD and NEW from the file"},
        {{"--save-cmp", "no/such/dir/x.cmp", "old", "new"}, "cannot save compare document"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.args[1]);
        CliResult bad = Run(f.args);
        EXPECT_EQ(bad.exit, 2);
        EXPECT_EQ(bad.out, "");
        EXPECT_NE(bad.err.find(f.inStderr), std::string::npos) << bad.err;
    }
}

}  // namespace
}  // namespace pelmoraw
