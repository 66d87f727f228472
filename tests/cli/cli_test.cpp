// Runs the built pelmoraw-cli on small fixtures and checks what it writes and
// how it exits.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_options.h"
#include "cli_runner.h"
#include "platform/codepage932.h"
#include "support/operand_names.h"

namespace pelmoraw {
namespace {

namespace fs = std::filesystem;
using testing::CliResult;
using testing::ShellQuote;

// PELMORAW_TEST_DATA has to be a string literal given by the build, since it is joined to "/cli/"
// by literal concatenation. kOld and kNew are built from kData, so it must stay defined above
// them: globals in one source file are initialised in the order they are written.
const std::string kData = PELMORAW_TEST_DATA "/cli/";
const std::string kOld = kData + "old.txt";
const std::string kNew = kData + "new.txt";

// GoogleTest builds a new fixture object for each test, so each test gets its own dir_ and files
// written by one test are not seen by another. Within a test the folder is shared by all cases of
// its table.
class CliTest : public ::testing::Test {
  protected:
    // Runs the program with stdout and stderr to files (never a terminal).
    CliResult Run(const std::vector<std::string>& args, const std::string& stdoutPath = "") {
        // The last argument of RunCli is left out here. Tests that need a pipeline or environment
        // variables call RunCli themselves and pass "sh" or "bash" there.
        return pelmoraw::testing::RunCli(dir_.Root(), args, {}, stdoutPath);
    }
    // Used for files the program is to write as well as for names that must not exist, such as
    // "missing.txt", so a call alone must not create the file.
    std::string Path(const std::string& name) const { return dir_.Path(name); }

    pelmoraw::testing::TempDir dir_{"pelmoraw-cli-test-"};
};

// Rows of the output, each with its marker.
std::vector<std::string> Lines(const std::string& out) {
    // Splits at '\n' and drops it. An empty row is kept as an empty string, and a final newline
    // adds no extra row: "a\n\nb\n" gives "a", "" and "b". Splitting bytes is also right for cp932
    // output, because the second byte of a cp932 character is never 0x0A.
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// One command line and what must come of it. The two text fields are substrings to look for, not
// whole outputs; an empty inStdout together with exit 2 is stricter and demands that nothing was
// written to stdout.
struct ExitCase {
    const char* name;
    std::vector<std::string> args;
    int exit;
    std::string inStdout;  // UTF-8; "" for no check
    std::string inStderr;
};

// The statuses follow the diff convention: 0 for no difference, 1 for a difference, 2 for trouble.
// A change to the wording of a message or to the status of an option error shows up in this table.
TEST_F(CliTest, ExitStatusAndMessages) {
    // Never written by this test, so it serves as an absent operand and as an unreadable settings
    // file.
    const std::string missing = Path("missing.txt");
    const std::string folder = dir_.Root().string();
    const ExitCase cases[] = {
        {"same files", {kOld, kOld}, 0, "変更無", ""},
        {"different files", {kOld, kNew}, 1, "変更有", ""},
        {"new file missing",
         {kOld, missing},
         2,
         "新ファイルなし",
         "pelmoraw-cli: " + missing + ": no such file or directory\n"},
        {"both files missing", {missing, missing}, 2, "新旧ファイルなし", "missing.txt: no such"},
        {"folder as the new file", {kOld, folder}, 2, "新ファイルなし", folder + ": "},
        {"new folder missing",
         {folder, missing},
         2,
         "",
         "pelmoraw-cli: " + missing + ": no such file or directory\n"},
        {"no count rows still differ", {"--set", "CountStep=0", kOld, kNew}, 1, "", ""},
        {"all same replaced",
         {"--settings", kData + "same-all-skip.ini", kOld, kOld},
         0,
         "_全て同じです。\n",
         ""},
        {"settings=FILE form",
         {"--settings=" + kData + "same-all-skip.ini", kOld, kOld},
         0,
         "_全て同じです。\n",
         ""},
        {"set overrides settings",
         {"--settings", kData + "same-all-skip.ini", "--set", "SameAllSkip=0", kOld, kOld},
         0,
         "変更無",
         ""},
        {"help", {"--help"}, 0, "Usage: pelmoraw-cli", ""},
        {"version", {"--version"}, 0, "pelmoraw-cli ", ""},
        {"unknown option", {"--frobnicate", kOld, kNew}, 2, "", "unknown option '--frobnicate'"},
        {"unknown field", {"--set", "Nope=1", kOld, kNew}, 2, "", "unknown field 'Nope'"},
        {"set without value", {"--set", "Upper", kOld, kNew}, 2, "", "FIELD=VALUE"},
        {"missing operand", {kOld}, 2, "", "missing operand NEW"},
        {"extra operand", {kOld, kNew, kNew}, 2, "", "extra operand"},
        {"option without its value", {kOld, kNew, "--settings"}, 2, "", "needs FILE"},
        {"bad colour", {"--color=pink", kOld, kNew}, 2, "", "--color"},
        {"bad encoding", {"--encoding", "latin1", kOld, kNew}, 2, "", "--encoding"},
        {"width of no columns", {"-W", "0", kOld, kNew}, 2, "", "--width takes"},
        {"width that is no number", {"--width=wide", kOld, kNew}, 2, "", "--width takes"},
        {"negative width", {"-W", "-5", kOld, kNew}, 2, "", "--width takes"},
        {"width without its value", {kOld, kNew, "-W"}, 2, "", "needs N"},
        {"unreadable settings",
         {"--settings", missing, kOld, kNew},
         2,
         "",
         "cannot read settings file"},
        {"folder against file", {folder, kNew}, 2, "", "nothing compared"},
        {"summary only, same", {"--summary-only", kOld, kOld}, 0, "変更無", ""},
        {"summary only, different", {"--summary-only", kOld, kNew}, 1, "変更有", ""},
        {"changes only, same", {"--changes-only=0", kOld, kOld}, 0, "変更無", ""},
        {"both short listings",
         {"--summary-only", "--changes-only", kOld, kNew},
         2,
         "",
         "cannot go together"},
        {"two outputs on standard output",
         {"--html", "-", "--csv", "-", kOld, kNew},
         2,
         "",
         "cannot both write"},
        {"a report and a page on standard output",
         {"--report", "-", "--html", "-", kOld, kNew},
         2,
         "",
         "--report - and --html - cannot both write"},
        {"short listing beside a report on standard output",
         {"--report", "-", "--summary-only", kOld, kNew},
         2,
         "",
         "--report - writes to standard output in place of the listing"},
        {"short listing beside a table on standard output",
         {"--csv", "-", "--changes-only", kOld, kNew},
         2,
         "",
         "in place of the listing"},
        {"bad number of same rows", {"--changes-only=-1", kOld, kNew}, 2, "", "--changes-only"},
        {"bad CSV encoding", {"--csv-encoding", "latin1", kOld, kNew}, 2, "", "--csv-encoding"},
        {"operands after --", {"--", kOld, kOld}, 0, "", ""},
    };
    // Failures in a case are reported with its name through SCOPED_TRACE, and the EXPECT macros
    // let the remaining cases run on after one has failed.
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        CliResult r = Run(c.args);
        EXPECT_EQ(r.exit, c.exit) << r.err;
        // Searching for an empty string finds it at position 0, so a case with "" passes this
        // check whatever the output is. The same holds for stderr below.
        EXPECT_NE(r.out.find(c.inStdout), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.inStderr), std::string::npos) << r.err;
        // Trouble is said on stderr, once per path; a listing is
        // written only where a pair was compared.
        if (c.exit == 2) {
            // A case such as "new file missing" exits with 2 and still has a listing, so stdout
            // must be empty only where the case expects no text there.
            if (c.inStdout.empty()) {
                EXPECT_EQ(r.out, "");
            }
            // Counting newlines catches a message said twice. In "both files missing" the same
            // path stands on both sides, and still just one line may appear.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
}

// Each operand opens its own file, whatever its name.
TEST_F(CliTest, OperandsOfEveryNameCompareTheirOwnFiles) {
    // Each name gets a folder of its own, so two names that a file system might treat alike cannot
    // overwrite each other's files. The program sees the native form of the paths, and
    // ShowsOwnPair then checks that the rows came from this pair and no other.
    for (const testing::OperandName& name : testing::OperandNames()) {
        SCOPED_TRACE(name.what);
        const fs::path dir = dir_.Root() / name.what;
        fs::create_directories(dir);
        const testing::OperandFiles files = testing::WriteOperandFiles(dir, name);
        const CliResult r = Run({files.oldNative, files.newNative});
        EXPECT_EQ(r.exit, 1) << r.err;
        EXPECT_TRUE(testing::ShowsOwnPair(Lines(r.out), name)) << r.out;
    }
}

// Reduces the listing to the first byte of each row and compares the whole string, so a missing,
// extra or reordered row fails at once. For the fixture pair the middle part "  CA  " is two equal
// rows, one changed, one added and two equal again.
TEST_F(CliTest, ListingHasOneMarkedLinePerRow) {
    CliResult r = Run({"--set", "DispColumn=40", kOld, kNew});
    ASSERT_EQ(r.exit, 1) << r.err;
    std::string kinds;
    // An empty row becomes '?', a character the expected string does not contain, so a row without
    // a marker fails the comparison instead of being passed over.
    for (const std::string& line : Lines(r.out)) kinds += line.empty() ? '?' : line[0];
    // Rule, names, rule; the pair's rows; rule and count rows; summary block.
    EXPECT_EQ(kinds, "_F_  CA  _____=_C_");
    EXPECT_NE(r.out.find("C    x = 1;   // あいう"), std::string::npos);
}

// The three-line files differ only in the middle line, and the two lines there are unlike. With
// Align=0 they are paired as one changed row, "C"; with Align=1 they become a deleted and an added
// row, "DA".
TEST_F(CliTest, MinimalIsAlignOneAndTravelsInACompareDocument) {
    const std::string o =
        dir_.Write("o.txt", "int first = 1;\ndouble second = 2.0;\nreturn compute(third);\n");
    const std::string n = dir_.Write(
        "n.txt", "int first = 1;\nwhile (queue.empty()) wait();\nreturn compute(third);\n");
    const std::string cmp = Path("minimal.cmp");
    // Saving gives status 0 although the two files differ; the same pair compared below gives 1.
    // The saved document must carry both the paths and the alignment, because the last case passes
    // it without operands.
    ASSERT_EQ(Run({"--minimal", "--save-cmp", cmp, o, n}).exit, 0);
    // The two strings differ only in the rows of the pair: " C " against " DA ". The frame around
    // them, rules, count rows and summary, is the same for both alignments.
    const std::string walk = "_F_ C _____=_C_", minimal = "_F_ DA _____=_C_";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string kinds;
    } cases[] = {
        {"the walk pairs the unlike line", {o, n}, walk},
        {"--minimal", {"--minimal", o, n}, minimal},
        {"--set Align=1", {"--set", "Align=1", o, n}, minimal},
        {"a later --set wins", {"--minimal", "--set", "Align=0", o, n}, walk},
        {"a saved set-up", {"--cmp", cmp}, minimal},
    };
    // Options apply in the order given, which the fourth case pins down: Align=0 after --minimal
    // brings back the walk. The exit status is asserted first, since the rows of a failed run
    // would say nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliResult r = Run(c.args);
        ASSERT_EQ(r.exit, 1) << r.err;
        std::string kinds;
        for (const std::string& line : Lines(r.out)) kinds += line.empty() ? '?' : line[0];
        EXPECT_EQ(kinds, c.kinds);
    }
}

// "あかう" is text from the new file's changed row. It must appear in the bytes of the chosen
// encoding and not in those of the other.
TEST_F(CliTest, EncodingChoosesTheOutputBytes) {
    const std::string cp932Text = cp932::FromUtf8("あかう");
    CliResult utf8 = Run({kOld, kNew});
    CliResult raw = Run({"--encoding", "cp932", kOld, kNew});
    ASSERT_EQ(utf8.exit, 1);
    ASSERT_EQ(raw.exit, 1);
    EXPECT_NE(utf8.out.find("あかう"), std::string::npos);
    EXPECT_EQ(utf8.out.find(cp932Text), std::string::npos);
    EXPECT_NE(raw.out.find(cp932Text), std::string::npos);
    // Converting the cp932 output back must give the UTF-8 output byte for byte, so the option may
    // change the encoding of the listing but not its layout or content.
    EXPECT_EQ(cp932::ToUtf8(raw.out), utf8.out);
}

// The coloured stretches of a line: text between a colour escape and the reset.
std::vector<std::string> ColouredParts(const std::string& line) {
    // The search prefix stops before the last digit of the colour, so it matches both 43 and 42
    // backgrounds. In "\x1b[30;43m1\x1b[0m" the escape starts at 0 and its 'm' is at 7, so the
    // part runs from 8 to the reset at 9 and is "1". Without a reset the rest of the line is
    // taken, and the next search, starting at npos, ends the loop.
    std::vector<std::string> parts;
    for (size_t p = line.find("\x1b[30;4"); p != std::string::npos; p = line.find("\x1b[30;4", p)) {
        size_t start = line.find('m', p) + 1;
        size_t end = line.find("\x1b[0m", start);
        parts.push_back(line.substr(start, end - start));
        p = end;
    }
    return parts;
}

std::string StripEscapes(std::string s) {
    // Erases from the escape byte through the next 'm', both included: for "\x1b[30;43m" that is 7
    // - 0 + 1 = 8 bytes. It relies on every escape in the text being a colour sequence, which ends
    // in 'm'.
    for (size_t p; (p = s.find('\x1b')) != std::string::npos;) s.erase(p, s.find('m', p) - p + 1);
    return s;
}

// Compares four runs on the same pair: colour off, left to the default, forced on, and forced on
// with cp932 output. Forcing is needed because RunCli collects stdout in a file, where the default
// gives no colour.
TEST_F(CliTest, ColourMarksOnlyTheChangedCharacters) {
    CliResult plain = Run({"--color=never", kOld, kNew});
    CliResult autoPipe = Run({kOld, kNew});
    CliResult color = Run({"--color=always", kOld, kNew});
    CliResult raw = Run({"--color", "--encoding=cp932", kOld, kNew});
    EXPECT_EQ(autoPipe.out, plain.out);  // stdout is no terminal here
    EXPECT_EQ(plain.out.find('\x1b'), std::string::npos);
    // Colour may only add escapes. With them taken out the rows must equal the plain listing, so
    // padding and cuts cannot depend on colour.
    EXPECT_EQ(StripEscapes(color.out), plain.out);

    int changedRows = 0;
    for (const std::string& line : Lines(color.out)) {
        // The marker stays the first byte even in a coloured row, because the escape comes after
        // it. That lets the switch work on coloured output as it would on plain output.
        switch (line[0]) {
            case 'C':
                // The bar separates the old half from the new one, so its presence tells a changed
                // row of the pair from the summary row, which has the marker 'C' too.
                if (line.find('|') != std::string::npos) {
                    ++changedRows;
                    // The digit and the one kanji on each side, each whole.
                    EXPECT_EQ(ColouredParts(line),
                              (std::vector<std::string>{"1", "い", "2", "か"}));
                    EXPECT_NE(line.find("\x1b[30;43m1\x1b[0m"), std::string::npos);
                } else {  // the summary row: no halves to compare, coloured whole
                    // Nine bytes are the marker and the eight bytes of the escape "\x1b[30;43m".
                    EXPECT_EQ(line.substr(0, 9), "C\x1b[30;43m") << line;
                }
                break;
            case 'A':
                // An added row has its own background, 42 instead of 43, and is coloured from
                // right after the marker to its very end. The last four bytes must therefore be
                // the reset.
                EXPECT_EQ(line.substr(0, 9), "A\x1b[30;42m");
                EXPECT_EQ(line.substr(line.size() - 4), "\x1b[0m");
                break;
            default: EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
        }
    }
    // Without this count the checks inside the loop would pass on a listing that had no changed
    // row at all.
    EXPECT_EQ(changedRows, 1);
    // In cp932 the marked kanji are still whole two-byte characters.
    EXPECT_NE(raw.out.find("\x1b[30;43m" + cp932::FromUtf8("い") + "\x1b[0m"), std::string::npos);
}

TEST_F(CliTest, CutNeverLeavesALeadByteBeforeTheBar) {
    // 0x81 0x30 and 0x81 0x31 are no legal pairs; cut after three bytes, the
    // lead byte goes too, so it cannot take the bar as its second byte.
    const std::string oldFile = dir_.Write("old.txt",
                                           "\x82\nab\x81"
                                           "0\n");
    // The literal is split after \x81 because a hex escape takes in every hex digit that follows;
    // "\x811" would be read as one value too large for a char.
    const std::string newFile = dir_.Write("new.txt",
                                           "\x82\nab\x81"
                                           "1\n");
    // The expected row is plain ASCII, so the same string must come out in both encodings.
    for (const char* encoding : {"cp932", "utf-8"}) {
        SCOPED_TRACE(encoding);
        CliResult r = Run({"--set", "WildCard=.TXT", "--set", "DispColumn=3", "--encoding",
                           encoding, oldFile, newFile});
        EXPECT_EQ(r.exit, 1) << r.err;
        const std::vector<std::string> lines = Lines(r.out);
        // The whole row is compared, fill included. With a half width of 3 a row has 2 * 3 + 14
        // bytes after the marker, 21 in all: "Cab |ab" is 7 and the blanks are 14. The blank
        // before the bar stands where the cut lead byte was. The row is still marked changed,
        // though both halves look alike.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Cab |ab" + std::string(14, ' ')),
                  lines.end())
            << r.out;
    }
}

// A left half exactly as wide as the half width that ends in a lone lead
// byte keeps its bar when coloured, though the run of one colour goes on
// across it: each half is recoded on its own.
TEST_F(CliTest, ColourKeepsTheBarAfterALoneLeadByte) {
    // The second line is four bytes long, "xbc" and a lone 0x81, which fills DispColumn=4 exactly.
    // No padding then stands between the lead byte and the bar.
    const std::string oldFile = dir_.Write("old.txt", "\x82\xa0\n\x78\x62\x63\x81\n");
    const std::string newFile = dir_.Write("new.txt", "\x82\xa0\n\x61\x62\x63\x81\n");
    // Only the colour option differs between the two runs, so any difference left after stripping
    // the escapes comes from the colouring.
    auto run = [&](const char* color) {
        return Run({"--set", "WildCard=.TXT", "--set", "DispColumn=4", "--set", "CountStep=0",
                    "--set", "OutputColumns=0", color, oldFile, newFile});
    };
    const CliResult plain = run("--color=never");
    const CliResult color = run("--color=always");
    EXPECT_EQ(plain.exit, 1) << plain.err;
    EXPECT_EQ(color.exit, 1) << color.err;
    const std::vector<std::string> lines = Lines(plain.out);
    // The lone lead byte is shown as "・". Each half fills its four columns, and the 13 blanks
    // complete the row: 1 + 4 + 1 + 4 + 13 = 23 columns, which is 2 * 4 + 14 and the marker.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Cxbc・|abc・" + std::string(13, ' ')),
              lines.end())
        << plain.out;
    EXPECT_EQ(StripEscapes(color.out), plain.out);
}

// The exit status and the listing may disagree: where the differing bytes have no place in the
// rows, the listing shows no change while the status is 1, and a notice on stderr says why. The
// cases with status 0 guard the other side, that differences the options ignore do not raise it.
TEST_F(CliTest, BytesTheListingCannotShowStillDiffer) {
    // 300 equal bytes put the one differing byte past the 256 that the BinMax=256 case dumps.
    const std::string block(300, 'B');
    const struct {
        const char* name;
        // These are std::string and not C strings because some cases hold zero bytes. Such cases
        // give the length outright; otherwise the text would end at the first zero.
        std::string oldBytes, newBytes;
        const char* extension;
        std::vector<std::string> options;
        int exit;
        const char* notice;  // "" for none
    } cases[] = {
        {"characters without a code page 932 form",
         "a\xF0\x9F\x98\x80\n",
         "a\xF0\x9F\x98\x83\n",
         ".txt",
         {},
         1,
         "characters code page 932 cannot show"},
        {"after the end-of-file mark",
         "x\n\x1ay\n",
         "x\n\x1az\n",
         ".txt",
         {},
         1,
         "bytes after the end-of-file mark 0x1A"},
        {"after a zero byte",
         std::string("ab\0c\n", 5),
         std::string("ab\0d\n", 5),
         ".txt",
         {},
         1,
         "bytes after a zero byte in a line"},
        {"binary past the dump",
         block + "1",
         block + "2",
         ".bmp",
         {"--set", "BinMax=256"},
         1,
         "bytes past the BinMax bytes dumped"},
        {"the same hidden bytes", "a\xF0\x9F\x98\x80\n", "a\xF0\x9F\x98\x80\n", ".txt", {}, 0, ""},
        {"an odd byte after UTF-16 text",
         std::string("\xFF\xFE\x61\x00\x0A\x00", 6),
         std::string("\xFF\xFE\x61\x00\x0A\x00\x5A", 7),
         ".txt",
         {},
         1,
         "an odd byte at the end of UTF-16 text"},
        // What was hidden is compared, not the files.
        {"the same emoji, other line ends",
         "\xF0\x9F\x98\x80\n",
         "\xF0\x9F\x98\x80\r\n",
         ".txt",
         {},
         0,
         ""},
        {"the same look-alike, other case and spacing",
         "Caf\xC3\xA9 au lait\n",
         "caf\xC3\xA9  au lait\r\n",
         ".txt",
         {},
         0,
         ""},
        {"a look-alike against its own character, other case",
         "Caf\xC3\xA9\n",
         "cafe\n",
         ".txt",
         {},
         1,
         "characters code page 932 cannot show"},
        {"white space the options ignore", "a  b\n", "a b\n", ".txt", {}, 0, ""},
        {"said quietly", "x\n\x1ay\n", "x\n\x1az\n", ".txt", {"--quiet"}, 1, ""},
        {"all the same, as the listing says",
         "x\n\x1ay\n",
         "x\n\x1az\n",
         ".txt",
         {"--set", "SameAllSkip=1"},
         1,
         "bytes after the end-of-file mark 0x1A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The extension comes from the case: the .bmp pair is dumped as binary and the .txt pairs
        // are read as text. Cases with the same extension reuse the same two paths, so each write
        // has to replace the earlier content.
        const std::string oldPath = dir_.Write(std::string("o") + c.extension, c.oldBytes);
        const std::string newPath = dir_.Write(std::string("n") + c.extension, c.newBytes);
        std::vector<std::string> args = c.options;
        args.push_back(oldPath);
        args.push_back(newPath);
        const CliResult r = Run(args);
        EXPECT_EQ(r.exit, c.exit) << r.err;
        // A notice is checked as the whole of stderr, and where none is expected stderr must be
        // empty. A second or stray message fails either way.
        if (*c.notice) {
            EXPECT_EQ(r.err, "pelmoraw-cli: " + oldPath + " and " + newPath +
                                 " differ where the listing shows them the same: " + c.notice +
                                 "\n");
        } else {
            EXPECT_EQ(r.err, "");
        }
        // The listing is what it always was: no changed row for the pair.
        EXPECT_EQ(r.out.find("\nC"), std::string::npos) << r.out;
    }
}

TEST_F(CliTest, DashReadsStandardInputAsTheOtherSidesKind) {
    // UTF-16 through a pipe: read as a stream, its encoding told from the
    // bytes already read, and compared as text because the other side is.
    const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("a\0\n\0c\0\n\0", 8);
    // The bytes are the little-endian mark FF FE followed by "a\nc\n" in UTF-16. The file has no
    // extension, and its name never reaches the program anyway, since it is piped in by cat.
    const std::string piped = dir_.Write("piped", utf16);
    const std::string old = dir_.Write("old.txt", "a\nb\n");
    const std::string same = dir_.Write("same.txt", "a\nc\n");
    const std::string cli = PELMORAW_BIN_DIR "/pelmoraw-cli";
    // The piped text differs from old.txt in its second line, which gives a row starting "Cb", and
    // equals same.txt once decoded. The two cases also put the dash on either side.
    const struct {
        const char* name;
        std::string pipeline;
        int exit;
        const char* changedRow;  // "" when nothing differs
    } cases[] = {
        {"as the new file",
         "cat " + ShellQuote(piped) + " | " + ShellQuote(cli) + " " + ShellQuote(old) + " -", 1,
         "Cb"},
        {"as the old file",
         "cat " + ShellQuote(piped) + " | " + ShellQuote(cli) + " - " + ShellQuote(same), 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The program under test sits at the end of the pipeline, and the shell returns the status
        // of the last command, so r.exit is the status of pelmoraw-cli and not that of cat.
        const CliResult r =
            pelmoraw::testing::RunCli(dir_.Root(), {"-c", c.pipeline}, {}, "", "sh");
        EXPECT_EQ(r.exit, c.exit) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.find("--------|-0--1"), std::string::npos) << "dumped as binary";
        if (*c.changedRow) {
            EXPECT_NE(r.out.find(c.changedRow), std::string::npos) << r.out;
        }
    }
}

// A pipe or a device named as an operand is read once: /dev/null is an
// empty file (git names it for an added or a deleted file), a shell's
// <(...) and /dev/stdin are read as "-" is, and one stream on both sides is
// compared with itself.
TEST_F(CliTest, AStreamNamedAsAnOperandIsReadOnce) {
    const std::string a = dir_.Write("a.txt", "a\nb\n");
    const std::string c = dir_.Write("c.txt", "c\nb\n");
    // Ends in a blank so that operands can be added directly. The fixed width keeps the rows short
    // and independent of the environment.
    const std::string cli = ShellQuote(PELMORAW_BIN_DIR "/pelmoraw-cli") + " -W 80 ";
    const std::string fifo = Path("fifo");
    // The named pipe must exist before the shell starts, because the background writer and the
    // program both open it by name. A plain ">" onto a missing name would create an ordinary file
    // instead.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* name;
        // In the named pipe case the writer starts 0.2 seconds late, so the program has to block
        // on opening or reading the pipe. "s=$?" keeps the program's status before "wait"
        // overwrites it, and "exit $s" hands it on.
        std::string pipeline;  // for bash
        int exit;
        // Four bytes are the marker and the first three columns of the old half. For an added line
        // the old half is blank, so the row is "A   "; for a deleted line it shows the text, as in
        // "Da  ".
        std::vector<std::string> rows;  // the rows of the pair, each cut to 4 bytes
    } cases[] = {
        {"/dev/null as the new file", cli + ShellQuote(a) + " /dev/null", 1, {"Da  ", "Db  "}},
        {"/dev/null as the old file", cli + "/dev/null " + ShellQuote(a), 1, {"A   ", "A   "}},
        {"process substitution",
         cli + ShellQuote(a) + " <(cat " + ShellQuote(c) + ")",
         1,
         {"Ca  ", " b  "}},
        {"one stream on both sides",
         "cat " + ShellQuote(a) + " | " + cli + "- -",
         0,
         {" a  ", " b  "}},
        {"/dev/stdin and -",
         "cat " + ShellQuote(a) + " | " + cli + "/dev/stdin -",
         0,
         {" a  ", " b  "}},
        {"a named pipe waits for its writer",
         "(sleep 0.2; cat " + ShellQuote(c) + " >" + ShellQuote(fifo) + ") & " + cli +
             ShellQuote(fifo) + " " + ShellQuote(a) + "; s=$?; wait; exit $s",
         1,
         {"Cc  ", " b  "}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        // Needs bash, because process substitution is not part of the POSIX shell language.
        const CliResult r =
            pelmoraw::testing::RunCli(dir_.Root(), {"-c", t.pipeline}, {}, "", "bash");
        EXPECT_EQ(r.exit, t.exit) << r.err;
        EXPECT_EQ(r.err, "");
        // The pair's rows lie between the second and the third rule.
        const std::vector<std::string> lines = Lines(r.out);
        std::vector<std::string> rows;
        // Rows 0 to 2 are the rule, the names and the second rule, so the pair starts at index 3
        // and ends at the next row marked '_'. The index is tested before the row is read.
        for (size_t i = 3; i < lines.size() && lines[i][0] != '_'; ++i)
            rows.push_back(lines[i].substr(0, 4));
        EXPECT_EQ(rows, t.rows) << r.out;
    }
}

// Git runs its external diff with seven words (a path, then each side's
// file, object name and mode) and stops the whole diff at any status but 0.
// Through git's pager the listing is coloured and fitted as on a terminal.
TEST_F(CliTest, GitsExternalDiffCallNamesTheRepositoryPaths) {
    // Stands for the temporary copy git makes of a stored version. Its path must not turn up in
    // the listing, which should name src/a.txt instead.
    const std::string copy = dir_.Write("git-blob-x/a.txt", "a\nb\n");
    const std::string work = dir_.Write("a.txt", "a\nc\n");
    const std::string hex(40, 'a');
    // Builds the seven words in git's order: path, old file, old object name, old mode, then the
    // same three for the new side. Each word is quoted and has a blank before it, so the result
    // can follow the program's path directly. Only the old file varies between cases.
    auto call = [&](const std::string& oldFile) {
        std::string words;
        for (const std::string& w : {std::string("src/a.txt"), oldFile, hex, std::string("100644"),
                                     work, hex, std::string("100644")})
            words += " " + ShellQuote(w);
        return words;
    };
    const std::string words = call(copy);
    const std::string cli = ShellQuote(PELMORAW_BIN_DIR "/pelmoraw-cli");
    // The first two cases compare differing files and still expect 0, where an ordinary call would
    // give 1. Real trouble, such as a file that is gone, keeps status 2. An unmerged path comes
    // with one word only and is answered by a single line.
    const struct {
        const char* name;
        std::string command;
        int exit;
        std::string inStdout;
        bool fitted;  // coloured, every row within 80 columns
    } cases[] = {
        {"differing files", "GIT_DIFF_PATH_COUNTER=1 " + cli + words, 0, "Fsrc/a.txt", false},
        {"through git's pager",
         "GIT_DIFF_PATH_COUNTER=1 GIT_PAGER_IN_USE=true COLUMNS=80 " + cli + words, 0, "src/a.txt",
         true},
        {"an unmerged path", "GIT_DIFF_PATH_COUNTER=1 " + cli + " src/both.txt", 0,
         "* Unmerged path src/both.txt\n", false},
        {"a file git named that is gone", "GIT_DIFF_PATH_COUNTER=1 " + cli + call(Path("gone")), 2,
         "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult r = pelmoraw::testing::RunCli(dir_.Root(), {"-c", c.command}, {}, "", "sh");
        EXPECT_EQ(r.exit, c.exit) << r.err;
        EXPECT_NE(r.out.find(c.inStdout), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(copy), std::string::npos) << "named by git's copy";
        // Checks both directions at once: escapes must be present in the pager case and absent in
        // all others.
        EXPECT_EQ(r.out.find("\x1b[") != std::string::npos, c.fitted) << r.out;
        // The unmerged case prints a message and no rows, and the failing case prints no listing,
        // so neither has a row width to check.
        if (c.exit == 0 && !c.fitted && !r.out.starts_with("*")) {
            EXPECT_GT(r.out.find('\n'), 80u) << "the rows as the options lay them out";
        }
        if (c.fitted) {
            // The position of the first newline is the length of the first row. For 80 columns the
            // half width is 32, and the marker with 2 * 32 + 14 bytes makes 79.
            EXPECT_EQ(r.out.find('\n'), 79u) << "the rows within 80 columns";
        }
    }
}

TEST(ColorTest, AutoFollowsTheTerminalAndTheEnvironment) {
    using cli::ColorMode;
    // noColor and term are the values of the environment variables as getenv would give them, with
    // nullptr for unset. Passing them in lets the test cover each combination without changing its
    // own environment. Always and Never override everything else, as the last two cases show.
    const struct {
        ColorMode mode;
        bool terminal;
        const char* noColor;
        const char* term;
        bool wanted;
    } cases[] = {
        {ColorMode::Auto, true, nullptr, "xterm", true},
        {ColorMode::Auto, false, nullptr, "xterm", false},
        {ColorMode::Auto, true, "1", "xterm", false},
        {ColorMode::Auto, true, "", "xterm", true},  // set but empty asks for nothing
        {ColorMode::Auto, true, nullptr, "dumb", false},
        {ColorMode::Auto, true, nullptr, nullptr, true},
        {ColorMode::Always, false, "1", "dumb", true},
        {ColorMode::Never, true, nullptr, "xterm", false},
    };
    for (const auto& c : cases) {
        // A null pointer must not be turned into a std::string, so an unset variable is shown as
        // "-".
        SCOPED_TRACE(std::string(c.noColor ? c.noColor : "-") + "/" + (c.term ? c.term : "-"));
        EXPECT_EQ(cli::ColorWanted(c.mode, c.terminal, c.noColor, c.term), c.wanted);
    }
}

// The half width -W gives: N columns always; auto, asked for or by default
// where the listing goes to a terminal, the terminal's columns.
TEST(WidthTest, HalfWidthFollowsTheRequestAndTheTerminal) {
    // The half width is what remains after 15 columns for the marker and the fixed parts, divided
    // by two and rounded down: 80 gives 65 / 2 = 32 and 81 gives 66 / 2 = 33. The result is held
    // between 0 and 9999, so 1 column gives 0 and a number too large for an int still gives 9999.
    const struct {
        const char* name;
        std::vector<std::string> args;
        bool terminal;
        // Empty means the number of columns is not known. An empty half in turn means that no
        // width follows from the request, so the listing keeps the one it has.
        std::optional<int> columns;
        std::optional<int> half;
    } cases[] = {
        {"N columns", {"-W", "80"}, false, std::nullopt, 32},
        {"N columns, long form", {"--width=81"}, false, std::nullopt, 33},
        {"the narrowest row", {"--width", "15"}, false, std::nullopt, 0},
        {"fewer columns than the narrowest row", {"-W", "1"}, false, std::nullopt, 0},
        {"the widest row", {"-W", "20013"}, false, std::nullopt, 9999},
        {"beyond the widest row", {"-W", "99999999999"}, false, std::nullopt, 9999},
        {"N columns over DispColumn", {"--set", "DispColumn=50", "-W", "80"}, true, 200, 32},
        {"N columns into a saved document",
         {"-W", "80", "--save-cmp", "x.cmp"},
         false,
         std::nullopt,
         32},
        {"a terminal by default", {}, true, 80, 32},
        {"a pipe keeps the listing", {}, false, 80, std::nullopt},
        {"a terminal of unknown width", {}, true, std::nullopt, std::nullopt},
        {"DispColumn asked for", {"--set", "DispColumn=50"}, true, 80, std::nullopt},
        {"a report keeps its width", {"--report", "r.txt"}, true, 80, std::nullopt},
        {"a web page keeps its width", {"--html", "p.html"}, true, 80, std::nullopt},
        {"a page on the terminal keeps its width", {"--html", "-"}, true, 80, std::nullopt},
        {"step counts take no width", {"--csv", "s.csv"}, true, 80, 32},
        {"a short listing fits the terminal", {"--changes-only"}, true, 80, 32},
        {"a saved document keeps its width", {"--save-cmp", "x.cmp"}, true, 80, std::nullopt},
        {"auto asked for on a pipe", {"-W", "auto"}, false, 100, 42},
        {"auto asked for with a report", {"--width=auto", "--report", "r.txt"}, true, 80, 32},
        {"auto of unknown width", {"-W", "auto"}, false, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // argv holds pointers into the strings of c.args, which live as long as the table. The two
        // operands are added because a command line without them is refused; they are only names,
        // and no such files are created.
        std::vector<const char*> argv = {"pelmoraw-cli"};
        for (const std::string& a : c.args) argv.push_back(a.c_str());
        argv.push_back("old");
        argv.push_back("new");
        // A fresh CommandLine for each case keeps options of an earlier case from leaking into the
        // next.
        cli::CommandLine line;
        std::string error;
        ASSERT_TRUE(cli::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), line, error))
            << error;
        EXPECT_EQ(cli::HalfWidthFromWidth(line, c.terminal, c.columns), c.half);
    }
}

// Rows laid out for -W fit its columns, the kind marker included; auto takes
// COLUMNS where standard output is no terminal.
TEST_F(CliTest, WidthMakesRowsFitTheColumns) {
    const std::string cli = PELMORAW_BIN_DIR "/pelmoraw-cli";
    const struct {
        const char* name;
        std::string command;
        // The marker and 2W + 14 bytes. -W 80 gives W = 32 and 79 bytes, one short of the limit
        // because rows grow by two; -W 81 gives W = 33 and exactly 81. COLUMNS=60 gives 22 and 59,
        // and the 215 bytes on a pipe correspond to a half width of 100.
        size_t rowBytes;
    } cases[] = {
        {"-W 80", ShellQuote(cli) + " -W 80", 79},
        {"-W 81", ShellQuote(cli) + " -W 81", 81},
        {"auto from COLUMNS", "COLUMNS=60 " + ShellQuote(cli) + " --width=auto", 59},
        {"no width on a pipe", ShellQuote(cli), 215},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In cp932 a full-width character takes two bytes and two columns, so line.size() measures
        // columns. In UTF-8 the same kana take three bytes and the sizes would not match.
        const std::string command =
            c.command + " --encoding=cp932 " + ShellQuote(kOld) + " " + ShellQuote(kNew);
        const CliResult r = pelmoraw::testing::RunCli(dir_.Root(), {"-c", command}, {}, "", "sh");
        EXPECT_EQ(r.exit, 1) << r.err;
        for (const std::string& line : Lines(r.out)) {
            // Every row but the summary block's laid out in 2W + 14 bytes.
            if (line.starts_with("=")) break;
            // Rows with "***" are left out of the width check, except the one starting "_ ***
            // OLD", which is laid out like the others.
            if (line.find("***") == std::string::npos || line.starts_with("_ *** OLD")) {
                EXPECT_EQ(line.size(), c.rowBytes) << line;
            }
        }
    }
}

TEST_F(CliTest, FailedOutputIsTrouble) {
    // /dev/full is a Linux device on which every write fails for lack of space. The two files
    // differ, so a run that ignored the failed write would return 1 and not 2.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    CliResult r = Run({kOld, kNew}, "/dev/full");
    EXPECT_EQ(r.exit, 2);
    EXPECT_NE(r.err.find("cannot write the listing"), std::string::npos) << r.err;
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
// The __has_feature test is nested inside a separate check, because a compiler without that
// operator could not parse both in a single condition.
#define PELMORAW_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Covers compilers that announce sanitizers by macros of their own. If both blocks apply, the
// second definition is identical to the first, which the preprocessor allows.
#define PELMORAW_SANITIZED 1
#endif

// A run whose listing cannot be held stops with a message and status 2
// instead of ending the program.
TEST_F(CliTest, RunningOutOfMemoryIsTrouble) {
#ifdef PELMORAW_SANITIZED
    // GTEST_SKIP returns from the test, so the code below is still compiled in a sanitized build
    // but does not run.
    GTEST_SKIP() << "a sanitizer reserves more address space than the limit allows";
#endif
    std::string lines;
    // Four million lines of two bytes make a file of only 8 MB. It is the bookkeeping for each
    // line, and not the text, that uses up the memory.
    for (int i = 0; i < 4000000; ++i) lines += "x\n";
    const std::string big = Path("big.txt");
    pelmoraw::testing::WriteFile(big, lines);
    // Rows go out as they are made, but the two sides' lists of four million
    // lines each do not fit in 100 MB of address space.
    const std::string cmd =
        "ulimit -v 100000 && exec " + testing::ShellQuote(PELMORAW_BIN_DIR "/pelmoraw-cli") + " " +
        testing::ShellQuote(big) + " " + testing::ShellQuote(big) + " >" +
        testing::ShellQuote(Path("out")) + " 2>" + testing::ShellQuote(Path("err")) + " </dev/null";
    // Run through the shell because the limit is set by its ulimit, which counts in units of 1024
    // bytes. With exec the program takes the shell's place, so an end by a signal reaches
    // WIFEXITED as such and is not turned into an ordinary exit status by the shell.
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 2);
    // The whole of stderr is compared, so the message must come once and with nothing else, even
    // though memory has just run out.
    EXPECT_EQ(pelmoraw::testing::ReadFile(Path("err")),
              "pelmoraw-cli: out of memory; the comparison was stopped\n");
}

}  // namespace
}  // namespace pelmoraw
