/*
 * Loads texts through LoadTextSide and checks the lines, the comment count, the hidden-byte record
 * and the reports that come out. Load runs one load and gathers these into a Loaded, while
 * ByTheReader builds the same value line by line from EncodedTextFile, so the two routes can be
 * compared. Other tests hand an already loaded side to LoadTextSideAsLoaded, or two sides to
 * UnshownDifference. The inputs come from a temporary folder, the test data folder or piped
 * standard input, and file paths go through FromNativePath first.
 */
#include "engine/text_side.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text_file.h"
#include "platform/codepage932.h"
#include "platform/file_reader.h"
#include "platform/file_system.h"
#include "platform/read_problem.h"
#include "support/lines_of.h"
#include "support/special_files.h"
#include "support/temp_dir.h"
#include "support/watchdog.h"

namespace pelmoraw {
namespace {

using platform::ReadProblem;
using Lines = std::vector<std::string>;

// Keeps reports as strings in the order they arrive, so a test that compares the whole list also
// fails on a repeated or unexpected report. Messages and percentages are dropped, and a load is
// never told to stop.
class ProblemLog final : public CompareProgress {
  public:
    void SetMessage(const std::string&) override {}
    void SetPercent(const std::string&) override {}
    bool IsAborted() const override { return false; }
    void ReportReadError(const std::string& path, int error) override {
        said.push_back("read error " + path + " " + std::to_string(error));
    }
    void ReportUnreadable(const std::string& path, ReadProblem problem, int) override {
        said.push_back("unreadable " + path + " " + std::to_string(static_cast<int>(problem)));
    }
    std::vector<std::string> said;
};

struct Loaded {
    SideLoad side;
    Lines lines;
    int32_t comments = 0;
    std::vector<std::string> said;
};

Loaded Load(const std::string& cp932Path, int tab = 4, std::string_view comment = "//") {
    Loaded out;
    TextLines lines;
    ProblemLog log;
    out.side = LoadTextSide(cp932Path, tab, comment, lines, out.comments, log);
    out.lines = testing::StringsOf(lines);
    out.said = log.said;
    return out;
}

// Puts the byte order mark FF FE first and then each unit with its low byte first: 行, U+884C,
// becomes 4C 88. A character outside the basic plane is two units and so takes four bytes.
std::string Utf16(std::u16string_view units) {
    std::string bytes = "\xFF\xFE";
    for (char16_t u : units) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

TEST(LoadTextSideTest, InputsThatAreNoRegularFile) {
    const testing::TempDir dir("pelmoraw-side-");
    const testing::Watchdog watchdog;
    for (const testing::SpecialInput& c : testing::SpecialInputs()) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make(dir);
        if (path.empty()) continue;
        const std::string cp932Path = platform::FromNativePath(path);
        const Loaded l = Load(cp932Path);
        EXPECT_FALSE(l.side.Opened());
        EXPECT_EQ(l.side.problem, c.problem);
        // A side that was not opened still has the end marker as its one line.
        EXPECT_EQ(l.lines, Lines{"[EOF]"});
        // A missing side is a file on one side only, not a problem to report.
        const bool reported = c.problem != ReadProblem::Missing;
        const std::vector<std::string> said =
            reported ? std::vector<std::string>{"unreadable " + cp932Path + " " +
                                                std::to_string(static_cast<int>(c.problem))}
                     : std::vector<std::string>{};
        EXPECT_EQ(l.said, said);
    }
}

TEST(LoadTextSideTest, LinesTabsCommentsAndTheBytesKept) {
    const testing::TempDir dir("pelmoraw-side-");
    const std::string bytes = "\tint x;\r\n  // note\r\nplain\n";
    // With a tab of 2 the first line starts with two spaces; both kinds of line end are taken off,
    // and the last line feed adds no empty line before the marker.
    const Loaded l = Load(platform::FromNativePath(dir.Write("a.cpp", bytes)), 2);
    EXPECT_TRUE(l.side.Opened());
    EXPECT_EQ(l.lines, (Lines{"  int x;", "  // note", "plain", "[EOF]"}));
    EXPECT_EQ(l.comments, 1);
    EXPECT_EQ(l.side.hidden.Causes(), 0);
    EXPECT_TRUE(l.said.empty());
}

// The literal rules for bytes: the reader's lines, every tab made n spaces,
// the comment lines counted one by one.
Loaded ByTheReader(const std::string& bytes, int n, std::string_view comment) {
    Loaded out;
    platform::FileBytes read;
    read.data = std::make_unique<char[]>(bytes.size() + 1);
    std::memcpy(read.data.get(), bytes.data(), bytes.size());
    read.size = bytes.size();
    EncodedTextFile file;
    if (file.Open(std::move(read), "x")) file.DetectEncoding();
    std::string line;
    while (file.ReadString(line)) {
        std::string expanded;
        // Each tab is replaced without regard to its column, and an n of zero or less drops it.
        for (char c : line)
            expanded += c == '\t' ? std::string(n > 0 ? n : 0, ' ') : std::string(1, c);
        // Tested after the expansion, so a tab before the comment mark has already become spaces,
        // or nothing when n is 0.
        out.comments += IsCommentLine(expanded, comment);
        out.lines.push_back(expanded);
    }
    // ReadString gives only the text's own lines, so the marker that a loaded side ends with is
    // added by hand.
    out.lines.push_back("[EOF]");
    out.side.hidden = file.Hidden();
    return out;
}

// Plain ASCII text is split, expanded and counted in one pass: the same
// lines and counts as the reader gives, line ends and tabs anywhere.
TEST(LoadTextSideTest, PlainTextInOnePassReadsAsTheReaderReadsIt) {
    // No expected lines are listed, since ByTheReader supplies them. One text holds lines that
    // read [EOF] themselves, which must stay apart from the marker, and the 500 letters with a tab
    // make a line of 504 at a tab of 4.
    const std::string texts[] = {
        "",
        "a",
        "a\n",
        "a\r\n",
        "a\r",
        "a\rb\n",
        "\r\n",
        "\n\n",
        "x\r\n\r\n\r",
        "  // c\r\n\t// d\nno // e\n//\n",
        "[EOF]\n[EOF]",
        "tabs\tin\tthe\r\n\t\n\t",
        std::string(500, 'w') + "\t\n" + std::string(3, '\t') + "#x\n",
    };
    std::vector<std::string> cases(std::begin(texts), std::end(texts));
    // Lines of every length across the 64 bytes a look at line feeds takes.
    std::string lengths;
    // Line n starts at byte n(n+1)/2 and its line feed stands n bytes on, so the feeds fall at 0,
    // 2, 5, 9 and so forth, at shifting places within the 64-byte steps. Neighbouring lines use
    // different letters, so text taken from the wrong line shows.
    for (int n = 0; n < 70; ++n)
        lengths += std::string(static_cast<size_t>(n), 'a' + n % 26) + "\n";
    cases.push_back(lengths);
    // A byte that makes the text no plain ASCII, wherever it stands in a
    // step of the one-pass test: the reader's lines all the same.
    for (const char odd : {'\0', '\x1A', '\x1B', '\x82'}) {
        // The text has 141 bytes with line feeds at 70 and 140, which no offset here overwrites.
        // Offsets such as 7 and 8 or 63 and 64 lie on both sides of a step's edge; 69 and 139 put
        // the byte right before a line feed, where the lead byte 82 has no trail byte.
        for (const size_t at : {0, 7, 8, 15, 16, 31, 32, 63, 64, 69, 127, 128, 139}) {
            std::string text = std::string(70, 'x') + "\n" + std::string(69, 'y') + "\n";
            text[at] = odd;
            cases.push_back(text);
        }
    }
    const testing::TempDir dir("pelmoraw-side-");
    for (const std::string& text : cases) {
        // A tab of 0 removes tabs, so a comment mark behind one moves to the start of the line.
        for (int n : {4, 0}) {
            for (std::string_view comment : {"//", "", "#", "// "}) {
                SCOPED_TRACE("'" + text + "' tab " + std::to_string(n) + " comment '" +
                             std::string(comment) + "'");
                const Loaded l =
                    Load(platform::FromNativePath(dir.Write("plain.txt", text)), n, comment);
                const Loaded expected = ByTheReader(text, n, comment);
                EXPECT_EQ(l.lines, expected.lines);
                EXPECT_EQ(l.comments, expected.comments);
                EXPECT_TRUE(l.side.hidden == expected.side.hidden);
            }
        }
    }
}

// The column plays no part: a, tab, b with n of 4 gives six characters, where stops at every
// fourth column would give five. A count of zero or less deletes the tab, so -3 leaves only the a.
TEST(LoadTextSideTest, EveryTabBecomesExactlyNSpaces) {
    struct Case {
        const char* line;
        int n;
        const char* expected;
    };
    // No tab stops: four spaces wherever the tab stands.
    const Case cases[] = {
        {"a\tb", 4, "a    b"}, {"abc\t", 4, "abc    "},
        {"\t\t", 2, "    "},   {"no tab", 8, "no tab"},
        {"a\tb", 0, "ab"},     {"\ta\t", -3, "a"},
        {"", 4, ""},
    };
    const testing::TempDir dir("pelmoraw-side-");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.line + "' n " + std::to_string(c.n));
        const std::string path = dir.Write("tabs.txt", std::string(c.line) + "\n");
        EXPECT_EQ(Load(platform::FromNativePath(path), c.n).lines, (Lines{c.expected, "[EOF]"}));
    }
}

TEST(LoadTextSideTest, Utf16ThroughAPipe) {
    const testing::Watchdog watchdog;
    std::u16string text;
    Lines expected;
    // Each line is five units or ten bytes, so with the byte order mark 30002 bytes pass through
    // the pipe, and units may be split between reads. The cycling digit shows a lost or repeated
    // line.
    for (int i = 0; i < 3000; ++i) {
        text += u"行 " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u"\r\n";
        expected.push_back(cp932::FromUtf8("行 ") + static_cast<char>('0' + i % 10));
    }
    expected.push_back("[EOF]");
    testing::PipedStandardInput input(Utf16(text));
    const Loaded l = Load(std::string(platform::kStandardInputName));
    EXPECT_TRUE(l.side.Opened());
    EXPECT_EQ(l.lines, expected);
    EXPECT_TRUE(l.said.empty());
}

// A side made from an equal side's lines is what loading its own bytes gives.
TEST(LoadTextSideTest, EqualBytesGiveTheLoadedSide) {
    using namespace std::string_literals;
    const testing::TempDir dir("pelmoraw-side-");
    // The s suffix keeps what follows the zero byte, where a plain literal would be cut. The
    // literal is split after \x1A because the letters a and f of the next word would otherwise be
    // read as hex digits of the escape.
    const std::string cases[] = {
        "",
        "plain\nlast without a line end",
        "\tint x;\r\n  // note\r\n\t\t}\n",
        "a\0hidden\nb\n\x1A"
        "after the mark"s,
        "caf\xC3\xA9 // \xE6\x97\xA5\xE6\x9C\xAC\n\tx\n",
        "\x1B$B$\"\x1B(B\n\tok\n",
        Utf16(u"\t行\r\n// x\r\n"),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        const platform::FilePath oldPath = platform::FromNativePath(dir.Write("o.txt", bytes));
        const platform::FilePath newPath = platform::FromNativePath(dir.Write("n.txt", bytes));
        TextLines oldLines, loadedLines, madeLines;
        int32_t oldComments = 0, loadedComments = 0, madeComments = 0;
        SilentProgress silent;
        const SideLoad o = LoadTextSide(oldPath, 3, "//", oldLines, oldComments, silent);
        const SideLoad loaded = LoadTextSide(newPath, 3, "//", loadedLines, loadedComments, silent);
        platform::FileBytes read = platform::ReadWholeFile(newPath);
        SideLoad made;
        ASSERT_TRUE(
            LoadTextSideAsLoaded({o, oldLines, oldComments}, read, made, madeLines, madeComments));
        oldLines.clear();  // the made side owns what it shows
        EXPECT_EQ(testing::StringsOf(madeLines), testing::StringsOf(loadedLines));
        EXPECT_EQ(madeComments, loadedComments);
        EXPECT_EQ(made.problem, loaded.problem);
        EXPECT_EQ(made.hidden, loaded.hidden);
        EXPECT_EQ(made.bytes, bytes);
    }
}

TEST(LoadTextSideTest, OnlyEqualWholeBytesGiveTheLoadedSide) {
    const testing::TempDir dir("pelmoraw-side-");
    const platform::FilePath oldPath = platform::FromNativePath(dir.Write("o.txt", "a\nb\n"));
    TextLines oldLines;
    int32_t oldComments = 0;
    SilentProgress silent;
    const SideLoad o = LoadTextSide(oldPath, 4, "//", oldLines, oldComments, silent);
    // The third row has the very bytes of the loaded side, so only its read problem can have it
    // refused; the second shows that a matching beginning is not enough.
    const struct {
        const char* name;
        std::string bytes;
        ReadProblem problem;
    } cases[] = {
        {"other bytes", "a\nc\n", ReadProblem::None},
        {"a prefix", "a\n", ReadProblem::None},
        {"cut by a read error", "a\nb\n", ReadProblem::ReadFailed},
        {"not read", "", ReadProblem::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::FileBytes read;
        read.data = std::make_unique<char[]>(c.bytes.size() + 1);
        std::memcpy(read.data.get(), c.bytes.data(), c.bytes.size());
        read.size = c.bytes.size();
        read.problem = c.problem;
        SideLoad made;
        TextLines madeLines;
        int32_t madeComments = 0;
        EXPECT_FALSE(
            LoadTextSideAsLoaded({o, oldLines, oldComments}, read, made, madeLines, madeComments));
        // A refusal must leave the bytes in place and add no lines, so that a caller can go on to
        // load the side from the same read.
        EXPECT_EQ(read.Bytes(), c.bytes) << "the bytes stay for loading";
        EXPECT_TRUE(madeLines.empty());
    }
    // A side that met a read error after its bytes is never copied either.
    SideLoad cut = o;
    // The bytes still match the file read below, so the error number alone must bring the refusal.
    cut.errorNumber = EIO;
    platform::FileBytes read = platform::ReadWholeFile(oldPath);
    SideLoad made;
    TextLines madeLines;
    int32_t madeComments = 0;
    EXPECT_FALSE(
        LoadTextSideAsLoaded({cut, oldLines, oldComments}, read, made, madeLines, madeComments));
}

// Text that Linux tools converted from Shift-JIS (iconv -f SHIFT_JIS to
// UTF-8, EUC-JP and ISO-2022-JP; -f SHIFT_JISX0213 to UTF-8, which gives the
// em dash) holds the JIS mapping's code points where code page 932 has
// others (WAVE DASH for FULLWIDTH TILDE, MINUS SIGN for FULLWIDTH
// HYPHEN-MINUS, ...): every form reads as the Shift-JIS bytes.
TEST(LoadTextSideTest, JisTextConvertedByOtherToolsReadsAsItsShiftJisForm) {
    const std::string dir = std::string(PELMORAW_TEST_DATA) + "/jis/";
    const Loaded sjis = Load(platform::FromNativePath(dir + "sjis.txt"));
    ASSERT_TRUE(sjis.side.Opened());
    EXPECT_EQ(sjis.lines, (Lines{cp932::FromUtf8("10時～12時 －5℃ ∥"),
                                 cp932::FromUtf8("～∥－―￠￡￢ 游ゴシック"), "[EOF]"}));
    for (const char* name : {"utf8.txt", "utf8-jisx0213.txt", "eucjp.txt", "iso2022jp.txt"}) {
        SCOPED_TRACE(name);
        const Loaded other = Load(platform::FromNativePath(dir + name));
        EXPECT_EQ(other.lines, sjis.lines);
        EXPECT_EQ(other.side.hidden.Causes(), 0);
        // The files differ in their bytes, yet each JIS code point counts as the same character,
        // so no hidden difference is left.
        EXPECT_EQ(UnshownDifference(sjis.side, other.side), 0);
    }
}

TEST(UnshownDifferenceTest, HiddenBytesCountOnlyWhereTheFilesDiffer) {
    const testing::TempDir dir("pelmoraw-side-");
    const struct {
        const char* name;
        std::string oldBytes, newBytes;
        // The causes expected, with 0 for none. An é is shown as e and an emoji as ?, so such
        // pairs look the same in the listing and only the hidden record can tell them apart.
        HiddenBytes expected;
    } cases[] = {
        {"same text", "a\n", "a\n", 0},
        {"line ends only", "a\r\n", "a\n", 0},
        {"identical with an emoji", "a😀\n", "a😀\n", 0},
        {"different emoji", "a😀\n", "a😁\n", kHiddenUnmappable},
        {"after the end mark",
         "a\n\x1A"
         "1",
         "a\n\x1A"
         "2",
         kHiddenEndMark},
        {"one side with a mark", "a\n", "a\n\x1A", kHiddenEndMark},
        {"after a zero byte", std::string("a\0x\n", 4), std::string("a\0y\n", 4), kHiddenZeroByte},
        // What was hidden is compared, not the files' bytes.
        {"the same emoji, other line ends", "😀\n", "😀\r\n", 0},
        {"the same emoji in utf-16, other line ends", Utf16(u"a😀\r\n"), Utf16(u"a😀\n"), 0},
        {"the same best fit, other line ends", "caf\xC3\xA9\r\n", "caf\xC3\xA9\n", 0},
        {"the same tail after the mark, other line ends",
         "a\r\n\x1A"
         "1",
         "a\n\x1A"
         "1",
         0},
        {"the same bytes after a zero, other line ends", std::string("a\0x\r\n", 5),
         std::string("a\0x\n", 4), 0},
        {"a look-alike against its own character", "caf\xC3\xA9\n", "cafe\n", kHiddenUnmappable},
        {"the same emoji in other places", Utf16(u"😀?\n"), Utf16(u"?😀\n"), kHiddenUnmappable},
        {"the same look-alike in other places", "\xC3\xA9 e\n", "e \xC3\xA9\n", kHiddenUnmappable},
        {"the same emoji on other lines", Utf16(u"?\n😀\n"), Utf16(u"😀\n?\n"), kHiddenUnmappable},
        {"an odd last byte in utf-16", Utf16(u"a\n"), Utf16(u"a\n") + "Z", kHiddenOddByte},
        {"other odd last bytes", Utf16(u"a\n") + "Y", Utf16(u"a\n") + "Z", kHiddenOddByte},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLines oldLines, newLines;
        int32_t comments = 0;
        SilentProgress silent;
        const SideLoad o = LoadTextSide(platform::FromNativePath(dir.Write("o.txt", c.oldBytes)), 4,
                                        "//", oldLines, comments, silent);
        const SideLoad n = LoadTextSide(platform::FromNativePath(dir.Write("n.txt", c.newBytes)), 4,
                                        "//", newLines, comments, silent);
        // Holds for every row, and the result below has meaning only then: it names differences
        // that the lines do not show.
        EXPECT_EQ(oldLines, newLines) << "the listing shows both the same";
        EXPECT_EQ(UnshownDifference(o, n), c.expected);
    }
}

}  // namespace
}  // namespace pelmoraw
