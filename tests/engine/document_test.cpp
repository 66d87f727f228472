// End-to-end runs of the compare command over small text pairs.
#include "engine/document.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/compare_pair.h"
#include "engine/compare_request.h"
#include "engine/result_listing.h"
#include "engine/text_lines.h"
#include "engine/text_side.h"
#include "engine/texts.h"
#include "platform/codepage932.h"
#include "platform/file_system.h"
#include "support/listing_rows.h"
#include "support/temp_dir.h"

namespace pelmoraw {
namespace {

namespace fs = std::filesystem;

// Fixture with one document and one temporary directory per test. The document outlives each Run,
// so options set for a first run still hold for the second unless the test changes them.
class DocumentTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        return dir_.Write(name, bytes);
    }
    std::string Path(const std::string& name) const { return dir_.Path(name); }

    // Sets the paths as plain option text and runs the compare to its end. The options hold code
    // page 932 text, so a name outside ASCII must be converted before it is passed in. A failed
    // ASSERT here only leaves this helper, not the calling test.
    void Run(const std::string& oldPath, const std::string& newPath) {
        doc.Options.OldPath = oldPath;
        doc.Options.NewPath = newPath;
        ASSERT_TRUE(doc.StartCompare());
    }
    // Gives one marker character per listing row, so a position in the string is the row's index.
    // In "_F_   _____=___" the "F" at 1 is the name row and the "=" at 11 is the row that opens
    // the summary block.
    std::string Kinds() const {
        std::string k;
        for (int64_t i = 0; i < doc.Result.Listing.RowCount(); ++i)
            k += Marker(doc.Result.Listing.Kind(i));
        return k;
    }
    std::string Row(int64_t i) const { return testing::RowText(doc.Result.Listing, i); }

    testing::TempDir dir_{"pelmoraw_doc_"};
    CPelmorawDoc doc;
};

TEST_F(DocumentTest, IdenticalPairMakesBlockCountRowsAndSummary) {
    std::string a = Write("a.txt", "one\r\ntwo\r\n// note\r\n");
    std::string b = Write("b.txt", "one\r\ntwo\r\n// note\r\n");
    Run(a, b);
    // rule, name, rule, 3 same rows, rule, 4 count rows, then the summary block.
    EXPECT_EQ(Kinds(), "_F_   _____=___");
    // A row is two text columns of the display width plus 14 more characters: 2 * 100 + 14 = 214.
    // The rule has 207 dashes and is padded with blanks to that width. The new side's text starts
    // at offset 100, which is why the checks below cut there.
    EXPECT_EQ(Row(0), std::string(207, '-') + std::string(7, ' '));
    EXPECT_EQ(Row(1).substr(0, a.size()), a);
    EXPECT_EQ(Row(1).substr(100, b.size()), b);
    EXPECT_EQ(Row(3), "one" + std::string(211, ' '));
    EXPECT_EQ(Row(7).substr(0, 31), " *** OLD      LINES =     3 ***");
    EXPECT_EQ(Row(7).substr(100, 31), " *** NEW      LINES =     3 ***");
    EXPECT_EQ(Row(8), " *** CHANGED  LINES =     0 ***");
    EXPECT_EQ(Row(10), " *** DELETED  LINES =     0 ***");
    EXPECT_EQ(doc.Result.Listing.SummaryStartRow, 11);
    // The separator row holds no text at all, unlike the rules and line rows, which are padded to
    // the full 214.
    EXPECT_EQ(Row(11), "");
    EXPECT_EQ(Row(12), texts::SummaryHeader());
    // a.txt: 2 executable, 1 comment, 3 total; result unchanged.
    std::string expected = "a.txt" + std::string(35, ' ') + "     2     1     3 b.txt" +
                           std::string(35, ' ') + "     2     1     3 " +
                           cp932::FromUtf8("　　   変更無") + "     0     0     0";
    // Each side takes 59 bytes: the name padded to 40, three numbers right-aligned in 6 each, and
    // one blank. The result text follows, then three more 6-wide counts, all zero for an equal
    // pair.
    EXPECT_EQ(Row(13), expected);
    // Offsets count bytes, not characters: the two characters of the label take two bytes each in
    // code page 932, hence 4.
    EXPECT_EQ(Row(14).substr(0, 4), cp932::FromUtf8("合計"));
    EXPECT_EQ(doc.Result.Listing.FileStartRows, std::vector<int32_t>{0});
}

TEST_F(DocumentTest, ChangedPairCountsAndMarksSummaryRowChanged) {
    Run(Write("a.txt", "alpha\nbeta\ngamma\n"),
        Write("b.txt", "alpha\nbeta\ninserted line\ngamma\n"));
    // After the three heading rows come alpha and beta as same, the inserted line as "A", and
    // gamma as same again, so the compare falls back into step after the insertion. The later "C"
    // is the pair's summary row, which is marked changed even though the only difference is an
    // added line.
    EXPECT_EQ(Kinds(), "_F_  A _____=_C_");
    EXPECT_EQ(doc.Result.Totals.TotalAdded, 1);
    EXPECT_EQ(doc.Result.Totals.TotalOldLines, 3);
    EXPECT_EQ(doc.Result.Totals.TotalNewLines, 4);
}

TEST_F(DocumentTest, MissingFilesAreReportedAsRows) {
    struct Case {
        bool oldExists, newExists;
        std::string kinds;
        const char* noticeUtf8;
        const char* resultUtf8;
    } cases[] = {
        {true, false, "_F____", "新ファイルなし", "新なし"},
        {false, true, "_F____", "旧ファイルなし", "旧なし"},
        {false, false, "_F__", "新旧ファイルなし", "新旧なし"},
    };
    // All cases share one document, so finding exactly one summary row each time also shows that a
    // run starts from empty results.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noticeUtf8);
        std::string o = c.oldExists ? Write("o.txt", "x\ny\n") : Path("none_o.txt");
        std::string n = c.newExists ? Write("n.txt", "x\ny\n") : Path("none_n.txt");
        Run(o, n);
        std::string kinds = Kinds();
        // Only the start of the listing is compared, since the rows that follow are not the point
        // here. Row 3, right after the heading, has to carry the notice.
        EXPECT_EQ(kinds.substr(0, c.kinds.size()), c.kinds);
        EXPECT_EQ(Row(3), cp932::FromUtf8(c.noticeUtf8));
        ASSERT_EQ(doc.Result.SummaryRows.size(), 1u);
        EXPECT_NE(doc.Result.SummaryRows[0].Text().find(cp932::FromUtf8(c.resultUtf8)),
                  std::string::npos);
        // A file without a partner counts all its lines: 2 deleted if only the old one exists, 2
        // added if only the new one does. With neither file both totals stay 0.
        EXPECT_EQ(doc.Result.Totals.TotalDeleted, c.oldExists && !c.newExists ? 2 : 0);
        EXPECT_EQ(doc.Result.Totals.TotalAdded, !c.oldExists && c.newExists ? 2 : 0);
        fs::remove(dir_.Root() / "o.txt");
        fs::remove(dir_.Root() / "n.txt");
    }
}

TEST_F(DocumentTest, CountStepOffLeavesNoSummaryBlock) {
    doc.Options.CountStep = 0;
    // Both files must exist here, because a pair with a missing file gets a summary row even when
    // CountStep is 0.
    Run(Write("a.txt", "x\n"), Write("b.txt", "y is different\n"));
    EXPECT_TRUE(doc.Result.SummaryRows.empty());
    // With no summary block its start is one past the last row, so code must compare it with
    // RowCount before using it as a row index.
    EXPECT_EQ(doc.Result.Listing.SummaryStartRow, doc.Result.Listing.RowCount());
    EXPECT_EQ(Kinds().back(), '_');  // closing rule, no count rows
}

TEST_F(DocumentTest, AllSameReplacement) {
    std::string a = Write("a.txt", "same\n");
    std::string b = Write("b.txt", "same\n");
    doc.Options.SameAllSkip = 1;
    Run(a, b);
    ASSERT_EQ(doc.Result.Listing.RowCount(), 1);
    EXPECT_EQ(Row(0), texts::AllSame());
    EXPECT_EQ(Kinds(), "_");
    // The replacement drops the file blocks, so their start rows go too; a start row kept here
    // would point past the single remaining row.
    EXPECT_TRUE(doc.Result.Listing.FileStartRows.empty());

    // Without counting, equal pairs add nothing to the totals: no replacement.
    doc.Options.CountStep = 0;
    Run(a, b);
    EXPECT_GT(doc.Result.Listing.RowCount(), 1);
}

TEST_F(DocumentTest, TabsAndCommentsAreAppliedWhileLoading) {
    doc.Options.TabColumn = "4";
    Run(Write("a.txt", "\tx\ta\n   // note\nx = 1; // note\n\n"),
        Write("b.txt", "\tx\ta\n   // note\nx = 1; // note\n\n"));
    // Each tab becomes a fixed 4 blanks and does not advance to the next tab stop. The "x" stands
    // at column 4, and a tab stop at 8 would leave only 3 blanks before "a".
    EXPECT_EQ(doc.Result.Pair.OldLines[0], "    x    a");
    EXPECT_EQ(doc.Result.Pair.OldCommentLines, 1);  // the blank line counts as executable
    // The end marker is added as a last element after the file's own lines, so OldLines is one
    // longer than the line count.
    EXPECT_EQ(doc.Result.Pair.OldLines.back(), "[EOF]");
}

TEST(CommentLineTest, MarkIsMatchedAfterTheLineIsTrimmed) {
    struct Case {
        const char* line;
        const char* comment;
        bool expected;
    };
    // Blanks and tabs are cut from both ends of the line, and what is left must begin with the
    // mark. "  //  " shrinks to the two bytes "//", too short for the three-byte mark "// ". An
    // empty mark begins every line, even a blank one, so it makes them all comments.
    const Case cases[] = {
        {"// note", "//", true},
        {"  \t// note", "//", true},
        {"x // note", "//", false},
        {"/", "//", false},
        {"   ", "//", false},
        {"", "//", false},
        {"  //", "//", true},
        {"anything", "", true},
        {"   ", "", true},
        // A mark ending in a blank cannot reach into the line's trailing blanks.
        {"  //  ", "// ", false},
        {"  // x", "// ", true},
        {"\t;\t", ";\t", false},
        {" ; \tx", "; ", true},
        // Long indents.
        {"                 // deep", "//", true},
        {"        ", "//", false},
        {"        \t  x //", "//", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCommentLine(c.line, c.comment), c.expected)
            << "line '" << c.line << "' mark '" << c.comment << "'";
}

TEST_F(DocumentTest, NonTextExtensionMakesBinaryPairAndMissingTextNewIsText) {
    Run(Write("a.txt", "x\n"), Path("missing.txt"));
    EXPECT_EQ(doc.Result.Pair.OldLines, (TextLines{"x", "[EOF]"}));
    Run(Write("a.bin", "x\n"), Write("b.bin", "x\n"));
    // Two .bin files are loaded as a dump, whose first line is a heading and not file content. The
    // .txt pair above keeps its lines as text even though the new file is missing.
    EXPECT_EQ(doc.Result.Pair.OldLines.front().substr(0, 9), "--------|");
}

TEST_F(DocumentTest, ZeroOutputColumnsMakesBlankRules) {
    doc.Options.OutputColumns = "0";
    Run(Write("a.txt", "x\n"), Write("b.txt", "x\n"));
    // No dashes are drawn, but the rule keeps the full row width of 214 and its place in the
    // listing.
    EXPECT_EQ(Row(0), std::string(214, ' '));
}

TEST_F(DocumentTest, NegativeDisplayWidthIsTakenAsZero) {
    doc.Options.DispColumn = "-5";
    Run(Write("a.txt", "abc\n"), Write("b.txt", "abc\n"));
    // Width 0 leaves 2 * 0 + 14 = 14 characters, and "abc" is cut away entirely.
    EXPECT_EQ(Row(3), std::string(14, ' '));
    EXPECT_EQ(doc.Result.Listing.DisplayWidth, 0);
}

TEST_F(DocumentTest, SummaryRowWithBackslashByteInNameIsNotADirectoryRow) {
    // "ソ" is 83 5C in code page 932: the trail byte is a backslash.
    Run(Write("a.txt", "x\n"), cp932::FromUtf8(Write("ソース.txt", "y is different\n")));
    // The separator and the header come first in the summary block, so the first pair row is two
    // below its start.
    int64_t summaryRow = doc.Result.Listing.SummaryStartRow + 2;
    EXPECT_NE(Row(summaryRow).find('\\'), std::string::npos);
    EXPECT_EQ(doc.Result.Listing.Kind(summaryRow), RowKind::Changed);
    EXPECT_EQ(doc.FindSummaryIndex(Row(summaryRow)), 0);
}

TEST_F(DocumentTest, ALineReadingLikeTheEndMarkerIsShown) {
    Run(Write("a.txt", "x\n[EOF]\ny\n"), Write("b.txt", "x\n[EOF]\ny\n"));
    // All three lines must appear as same rows. If the end were recognised by its text, the
    // listing would stop after "x" and "y" would be lost.
    EXPECT_EQ(Kinds().substr(0, 7), "_F_   _");
    EXPECT_EQ(Row(4).substr(0, 5), "[EOF]");
}

// Starts a second run from inside the first one's message pump.
class ReenteringProgress : public CompareProgress {
  public:
    CPelmorawDoc* doc = nullptr;
    int nestedRefused = 0;
    void SetMessage(const std::string&) override {}
    void SetPercent(const std::string&) override {}
    bool IsAborted() const override { return false; }
    // The run calls this on its own stack, so an accepted call would restart or empty the results
    // being built. Both calls must return false; doc has to be set before the run starts.
    void PumpMessages() override {
        if (!doc->StartCompare()) ++nestedRefused;
        if (!doc->OnNewDocument()) ++nestedRefused;
    }
};

TEST_F(DocumentTest, NestedRunIsRefusedAndDoesNotDisturbTheRun) {
    ReenteringProgress progress;
    progress.doc = &doc;
    doc.SetProgress(&progress);
    Run(Write("a.txt", "a\nb\nc\n"), Write("b.txt", "a\nb\nc\n"));
    EXPECT_EQ(progress.nestedRefused, 8);  // two attempts at each of four steps
    EXPECT_EQ(Kinds(), "_F_   _____=___");
    EXPECT_FALSE(doc.IsComparing());
    // The progress object is a local and dies before the fixture's document, so the document must
    // let go of it first.
    doc.SetProgress(nullptr);
}

// A name handed in stays with its path while the path shows as it did: two
// names that show alike each keep their own; a path set another way (a
// compare document, a typed text) is its text's file system form.
TEST_F(DocumentTest, OperandsKeepTheirNamesWhileTheirPathsShowSo) {
    doc.SetOldOperand(platform::FilePath::FromNative("/x/\xF0\x9F\x98\x80.txt"));
    doc.SetNewOperand(platform::FilePath::FromNative("/x/\xF0\x9F\x98\x83.txt"));
    ASSERT_EQ(doc.Options.OldPath, "/x/?.txt");
    ASSERT_EQ(doc.Options.NewPath, "/x/?.txt");
    // Neither name has a code page 932 form, so both paths show the same "?" and only the
    // remembered native names tell the files apart.
    CompareRequest request = doc.Request();
    EXPECT_EQ(request.Named.Old.native, "/x/\xF0\x9F\x98\x80.txt");
    EXPECT_EQ(request.Named.New.native, "/x/\xF0\x9F\x98\x83.txt");
    EXPECT_EQ(request.Options.OldPath, "/x/?.txt");

    // Only the new side's text changes, so only that side loses its remembered name.
    doc.Options.NewPath = "/x/new.txt";
    request = doc.Request();
    EXPECT_EQ(request.Named.Old.native, "/x/\xF0\x9F\x98\x80.txt");
    EXPECT_EQ(request.Named.New.native, "/x/new.txt");
    EXPECT_EQ(request.Named.New.shown, "/x/new.txt");

    ASSERT_TRUE(doc.OnNewDocument());
    // The same text as before is set again, but the new document has forgotten the name, so "?" is
    // now taken literally.
    doc.Options.OldPath = "/x/?.txt";
    EXPECT_EQ(doc.Request().Named.Old.native, "/x/?.txt");
}

// An unnamed pipe holding bytes, its writer gone: read once it is empty.
std::string PipeHolding(const std::string& bytes, std::vector<int>& opened) {
    int ends[2];
    if (::pipe(ends) != 0) return "";
    // At most 300 bytes are written here, fewer than a pipe can hold, so the write finishes
    // although nobody is reading yet.
    EXPECT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(ends[1]);
    // The returned path names this descriptor, so the caller must keep it open until the last run
    // that uses the path and then close it.
    opened.push_back(ends[0]);
    return "/dev/fd/" + std::to_string(ends[0]);
}

// An operand of a command line that is a stream is read once and compared
// on every run; its name has no extension to judge, so the other side's
// decides. Named any other way (a dialog, a drop) the same path stays
// refused, as in a walk.
TEST_F(DocumentTest, StreamOperandsAreReadOnceAndComparedOnEveryRun) {
    std::vector<int> opened;
    const std::string text = Write("a.txt", "x\ny\n");
    const std::string bytes(300, '\x01');
    const std::string bmp = Write("pic.bmp", bytes);
    const std::string pipeOfText = PipeHolding("x\nz\n", opened);
    const std::string pipeTwice = PipeHolding("x\n", opened);
    const struct {
        const char* name;
        std::string oldPath, newPath;
        bool commandLine;
        std::string kinds;
    } cases[] = {
        {"/dev/null is an empty file", text, "/dev/null", true, "_F_DD_____=_C_"},
        {"... on either side", "/dev/null", text, true, "_F_AA_____=_C_"},
        {"a pipe is text by the other side's name", text, pipeOfText, true, "_F_ C_____=_C_"},
        // No extension on either side: dumped.
        {"one pipe named twice is itself", pipeTwice, pipeTwice, true, "_F_   _____=___"},
        {"a pipe is dumped by the other side's name", bmp, PipeHolding(bytes, opened), true,
         "_F_" + std::string(23, ' ') + "_____=___"},
        {"named in a dialog /dev/null is refused", text, "/dev/null", false, "_F____=_C_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto oldPath = platform::FilePath::FromNative(c.oldPath);
        const auto newPath = platform::FilePath::FromNative(c.newPath);
        if (c.commandLine) {
            // Only operands made this way may be streams. In the last case the setters below
            // replace the earlier streams, and /dev/null is then refused: no line rows, yet the
            // summary row is still marked changed.
            doc.SetOperands(CommandLineOperands(oldPath, newPath));
        } else {
            doc.SetOldOperand(oldPath);
            doc.SetNewOperand(newPath);
        }
        // The first run drains the pipe, so the second gives the same rows only if the bytes were
        // kept. The pipe named on both sides depends on this within a single run too, since a
        // second read would find it empty.
        for (int run = 0; run < 2; ++run) {
            ASSERT_TRUE(doc.StartCompare());
            EXPECT_EQ(Kinds(), c.kinds) << "run " << run;
        }
    }
    // Another path for a side drops its stream.
    doc.SetOperands(CommandLineOperands(platform::FilePath::FromNative(text),
                                        platform::FilePath::FromNative("/dev/null")));
    ASSERT_NE(doc.Request().Named.NewStream, nullptr);
    doc.Options.NewPath = text;
    EXPECT_EQ(doc.Request().Named.NewStream, nullptr);
    for (int fd : opened) ::close(fd);
}

TEST_F(DocumentTest, NewDocumentEmptiesListingAndRestoresDefaults) {
    Run(Write("a.txt", "x\n"), Write("b.txt", "x\n"));
    // 8 differs from the default "4", so the check below can tell a reset option from an untouched
    // one.
    doc.Options.TabColumn = "8";
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.Result.Listing.RowCount(), 0);
    EXPECT_TRUE(doc.Result.Listing.FileStartRows.empty());
    EXPECT_EQ(doc.Options.TabColumn, "4");
    EXPECT_TRUE(doc.Options.OldPath.empty());
}

}  // namespace
}  // namespace pelmoraw
