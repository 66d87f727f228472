// The compare document file: field order, string prefixes, the optional
// tail, and opening that runs the comparison.
#include "engine/compare_document_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/compare_pair.h"
#include "engine/compare_request.h"
#include "engine/result_listing.h"
#include "platform/codepage932.h"
#include "platform/file_system.h"
#include "support/option_text.h"
#include "support/temp_dir.h"

namespace pelmoraw {
namespace {

using namespace std::string_literals;

// Settings-file values that differ from the built-in defaults, so a field
// taken from the settings file is told apart from one read from the file.
class FakeSettings final : public CompareDefaultsSource {
  public:
    void ReadCompareDefaults(CompareOptions& o) const override {
        o.Upper = 0;
        o.SkipSpace = 1;
        o.SameLineComp = "1";
        o.TabColumn = "4";
        o.DispColumn = "100";
        o.DispLineNo = 0;
        o.Comment = "#";
        o.CountStep = 1;
        o.SameAllSkip = 1;
        o.SameLineDisp = "5";
        o.WildCard = ".ini;.txt";
        o.BinWildCard = ".DAT";
        o.BinMax = "2048";
        o.SubDir = 0;
        o.IncludeOldFile = 1;
        o.Align = 1;
    }
};

// Four bytes, lowest first: Int(7) is 07 00 00 00. The cast to unsigned makes the shifts give the
// two's complement bytes of a negative value.
std::string Int(int32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    return s;
}
// One length byte and then the text: Str("128") is 03 31 32 38. It holds for at most 254 bytes,
// since a first byte of 0xFF announces a longer form of prefix.
std::string Str(const std::string& text) {  // short strings only
    return std::string(1, static_cast<char>(text.size())) + text;
}

// The 23 fields of a file, one string each, written independently of the
// code under test.
std::vector<std::string> Fields() {
    // Indexes count from 0 while the tests speak of fields from 1, so f[8] is field 9. Fields 1 to
    // 8 are integers and take 32 bytes together.
    return {Int(0),           Int(7),    Int(1),    Int(1),
            Int(0),           Int(0),    Int(1),    Int(1),
            Str("128"),       Str("50"), Str("80"), Str("new/b.txt"),
            Str("old/a.txt"), Str("3"),  Str("9"),  Str("8"),
            Str(".cpp;.hpp"), Str("--"), Int(1),    Str(".BIN"),
            Str("512"),       Int(0),    Int(0)};
}
// The first count fields in file order, so a smaller count gives a file that stops exactly between
// two fields. The count must not exceed the size of the vector.
std::string Join(const std::vector<std::string>& f, size_t count) {
    std::string s;
    for (size_t i = 0; i < count; ++i) s += f[i];
    return s;
}

// The document is given the address of settings, so settings must be declared first: members are
// built in order and destroyed in reverse, which keeps it alive for as long as doc.
class CompareDocumentTest : public ::testing::Test {
  protected:
    FakeSettings settings;
    CPelmorawDoc doc{&settings};
};

// The options are made directly and not taken from doc, so FakeSettings has no part in the
// expected bytes. They pin the stored format: a change of order, width or default fails here.
TEST_F(CompareDocumentTest, DefaultsStoreAsTheKnownBytes) {
    CompareOptions o;  // built-in defaults, empty paths
    std::string expected = Int(1) + Int(0) + Int(0) + Int(0) + Int(0) + Int(1) + Int(0) + Int(0) +
                           Str("256") + Str("100") + Str("100") + Str("") + Str("") + Str("1") +
                           Str("5") + Str("4") + Str(".CPP;.H;.RC;.IDL;.RC2;.TXT") + Str("//") +
                           Int(1) + Str(".BMP;.ICO;.TLB") + Str("1024") + Int(0) + Int(0);
    EXPECT_EQ(StoreCompareDocument(o), expected);
}

TEST_F(CompareDocumentTest, LoadsEveryFieldInOrder) {
    ASSERT_EQ(LoadCompareDocument(doc, Join(Fields(), 23)), LoadStatus::Ok);
    const CompareOptions& o = doc.Options;
    EXPECT_EQ(o.CountStep, 0);
    EXPECT_EQ(o.Reserved, 7);
    EXPECT_EQ(o.DispLineNo, 1);
    EXPECT_EQ(o.DeleteCommentLines, 1);
    EXPECT_EQ(o.SkipSpace, 0);
    EXPECT_EQ(o.DeleteTabs, 1);
    EXPECT_EQ(o.Upper, 1);
    EXPECT_EQ(o.OutputColumns, "128");
    EXPECT_EQ(o.CompareLimitLines, "50");
    EXPECT_EQ(o.DispColumn, "80");
    EXPECT_EQ(o.NewPath, "new/b.txt");
    EXPECT_EQ(o.OldPath, "old/a.txt");
    EXPECT_EQ(o.SameLineComp, "3");
    EXPECT_EQ(o.SameLineDisp, "9");
    EXPECT_EQ(o.TabColumn, "8");
    EXPECT_EQ(o.WildCard, ".CPP;.HPP");  // upper-cased after loading
    EXPECT_EQ(o.Comment, "--");
    EXPECT_EQ(o.SubDir, 1);
    EXPECT_EQ(o.BinWildCard, ".BIN");
    EXPECT_EQ(o.BinMax, "512");
    EXPECT_EQ(o.SameAllSkip, 0);
    EXPECT_EQ(o.IncludeOldFile, 0);
    EXPECT_EQ(o.ClosingMarker, "}");
    EXPECT_DOUBLE_EQ(o.SimilarityThreshold, 0.75);
    // Storing the loaded options gives the file back (but for the upper case).
    std::vector<std::string> f = Fields();
    f[16] = Str(".CPP;.HPP");
    EXPECT_EQ(StoreCompareDocument(o), Join(f, 23));
    // Align is appended only when it is set.
    CompareOptions minimal = o;
    minimal.Align = 1;
    EXPECT_EQ(StoreCompareDocument(minimal), Join(f, 23) + Int(1));
    ASSERT_EQ(LoadCompareDocument(doc, StoreCompareDocument(minimal)), LoadStatus::Ok);
    EXPECT_EQ(doc.Options.Align, 1);
}

// Whatever the option table adds: every option but the constants goes into
// the file and comes back, none taking another's place.
TEST_F(CompareDocumentTest, EverySettableOptionComesBack) {
    CompareOptions o;
    int n = 100;  // a value of its own for each, flags too (a file's integers are kept as read)
    for (const OptionField& f : OptionFields()) {
        if (!f.Settable()) continue;
        ASSERT_TRUE(SetOptionFromText(o, f.name, std::to_string(++n))) << f.name;
    }
    ASSERT_EQ(LoadCompareDocument(doc, StoreCompareDocument(o)), LoadStatus::Ok);
    for (const OptionField& f : OptionFields())
        EXPECT_EQ(testing::OptionAsText(doc.Options, f), testing::OptionAsText(o, f)) << f.name;
}

// Numbers out of range are changed to the nearest limit and the load still succeeds. Negative
// values become 0 for the two SameLine options and BinMax, while CompareLimitLines keeps even the
// lowest 32-bit value as it was written.
TEST_F(CompareDocumentTest, NumbersOutOfRangeAreHeldToTheirLimits) {
    std::vector<std::string> f = Fields();
    f[8] = Str("2147483647");   // OutputColumns
    f[9] = Str("-2147483648");  // CompareLimitLines: no effect, no limit
    f[10] = Str("10000");       // DispColumn
    f[13] = Str("-3");          // SameLineComp
    f[14] = Str("-1");          // SameLineDisp
    f[15] = Str("999");         // TabColumn, the highest kept
    f[20] = Str("-9");          // BinMax
    ASSERT_EQ(LoadCompareDocument(doc, Join(f, 23)), LoadStatus::Ok);
    const CompareOptions& o = doc.Options;
    EXPECT_EQ(o.OutputColumns, "20012");
    EXPECT_EQ(o.CompareLimitLines, "-2147483648");
    EXPECT_EQ(o.DispColumn, "9999");
    EXPECT_EQ(o.SameLineComp, "0");
    EXPECT_EQ(o.SameLineDisp, "0");
    EXPECT_EQ(o.TabColumn, "999");
    EXPECT_EQ(o.BinMax, "0");
}

TEST_F(CompareDocumentTest, ShortenedFilesFallBackToTheSettingsFile) {
    const std::vector<std::string> f = Fields();
    struct Case {
        const char* name;
        std::string bytes;
        bool opens;
        const char* wildCard;  // expected after loading
        const char* binWildCard;
        const char* binMax;
        int includeOld;
        int align = 1;
    } cases[] = {
        // A file that ends after field 23 was written with Align 0, or
        // before there was Align.
        {"all fields", Join(f, 23), true, ".CPP;.HPP", ".BIN", "512", 0, 0},
        {"all fields and Align 1", Join(f, 23) + Int(1), true, ".CPP;.HPP", ".BIN", "512", 0, 1},
        {"stops inside Align", Join(f, 23) + "\x01\x00"s, true, ".CPP;.HPP", ".BIN", "512", 0, 1},
        {"stops after field 16", Join(f, 16), true, ".INI;.TXT", ".DAT", "2048", 1},
        {"stops after field 20", Join(f, 20), true, ".CPP;.HPP", ".BIN", "2048", 1},
        {"stops after field 22", Join(f, 22), true, ".CPP;.HPP", ".BIN", "512", 1},
        {"stops inside field 21",
         Join(f, 20) + "\x03"
                       "51",
         true, ".CPP;.HPP", ".BIN", "2048", 1},
        {"stops inside field 22", Join(f, 21) + "\x00\x00"s, true, ".CPP;.HPP", ".BIN", "512", 1},
        {"huge prefix in the tail", Join(f, 16) + "\xFF\xFF\xFF\xFF\xFF\xFF\x7F", true, ".INI;.TXT",
         ".DAT", "2048", 1},
        // Bytes past the last field written are not read.
        {"extra bytes after Align", Join(f, 23) + Int(1) + "junk", true, ".CPP;.HPP", ".BIN", "512",
         0, 1},
        {"empty file", "", false, nullptr, nullptr, nullptr, 0},
        {"stops inside the integers", Join(f, 3) + "\x01", false, nullptr, nullptr, nullptr, 0},
        {"stops inside field 9",
         Join(f, 8) + "\x03"
                      "25",
         false, nullptr, nullptr, nullptr, 0},
        {"stops after field 15", Join(f, 15), false, nullptr, nullptr, nullptr, 0},
        {"huge 32-bit prefix in field 12", Join(f, 11) + "\xFF\xFF\xFF\xFF\xFF\xFF\xFF", false,
         nullptr, nullptr, nullptr, 0},
        {"16-bit prefix past the data",
         Join(f, 11) + "\xFF\x00\x10"
                       "abc"s,
         false, nullptr, nullptr, nullptr, 0},
        {"prefix cut short", Join(f, 11) + "\xFF\x00"s, false, nullptr, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadStatus s = LoadCompareDocument(doc, c.bytes);
        ASSERT_EQ(s == LoadStatus::Ok, c.opens);
        if (!c.opens) {
            EXPECT_EQ(s, LoadStatus::Truncated);
            continue;
        }
        EXPECT_EQ(doc.Options.TabColumn, "8");  // the required part is the file's
        EXPECT_EQ(doc.Options.WildCard, c.wildCard);
        EXPECT_EQ(doc.Options.BinWildCard, c.binWildCard);
        EXPECT_EQ(doc.Options.BinMax, c.binMax);
        EXPECT_EQ(doc.Options.IncludeOldFile, c.includeOld);
        EXPECT_EQ(doc.Options.Align, c.align);
    }
}

// Lengths on both sides of each change of prefix. Up to 254 one byte is enough; from 255 on, 0xFF
// is followed by a 16-bit length, lowest byte first; from 65534 on, 0xFF 0xFFFF is followed by a
// 32-bit one. 65534 itself cannot use the 16-bit form because 0xFFFE there marks a wide string.
// 70000 is 0x11170, stored as 70 11 01 00.
TEST_F(CompareDocumentTest, StringPrefixForms) {
    struct Case {
        size_t length;
        std::string prefix;
    } cases[] = {
        {0, "\x00"s},
        {254, "\xFE"},
        {255, "\xFF\xFF\x00"s},
        {65533, "\xFF\xFD\xFF"},
        {65534, "\xFF\xFF\xFF\xFE\xFF\x00\x00"s},
        {70000, "\xFF\xFF\xFF\x70\x11\x01\x00"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CompareOptions o;
        o.OldPath = std::string(c.length, 'p');
        const std::string stored = StoreCompareDocument(o);
        // Field 13 follows the twelve before it: 32 bytes of integers and
        // "256", "100", "100" and the empty new path.
        const size_t at = 32 + 4 + 4 + 4 + 1;
        EXPECT_EQ(stored.substr(at, c.prefix.size()), c.prefix);
        EXPECT_EQ(stored.substr(at + c.prefix.size(), c.length), o.OldPath);
        // Reading the stored bytes back shows that the loader takes every prefix form that storing
        // produces, including the empty string.
        ASSERT_EQ(LoadCompareDocument(doc, stored), LoadStatus::Ok);
        EXPECT_EQ(doc.Options.OldPath, o.OldPath);
    }
}

TEST_F(CompareDocumentTest, DoubleBytePathsAndWideStrings) {
    std::vector<std::string> f = Fields();
    const std::string sjis = cp932::FromUtf8("旧/ソース表.txt");
    f[12] = Str(sjis);
    // A wide-character string: 0xFF 0xFFFE, then the length in characters.
    f[11] = std::string("\xFF\xFE\xFF\x03", 4) + std::string("a\0\x62\x5Fz\0", 6);
    // The three wide characters are stored low byte first, as 0x0061, 0x5F62 and 0x007A, and must
    // arrive as code page 932 text. Their length counts characters, so 3 stands for six bytes.
    ASSERT_EQ(LoadCompareDocument(doc, Join(f, 23)), LoadStatus::Ok);
    EXPECT_EQ(doc.Options.OldPath, sjis);
    EXPECT_EQ(doc.Options.NewPath, cp932::FromUtf8("a形z"));
    // Stored again byte for byte, now as narrow strings.
    const std::string stored = StoreCompareDocument(doc.Options);
    // Fields 12 and 13 are searched for as one run of bytes, which also proves that nothing stands
    // between them and that each prefix now counts bytes: "a形z" takes 4.
    EXPECT_NE(stored.find(Str(cp932::FromUtf8("a形z")) + Str(sjis)), std::string::npos);
}

TEST(UpperCaseTest, LeavesDoubleByteCharactersWhole) {
    // 0x83 0x61 is a double-byte character whose second byte is 'a'.
    std::string text =
        ".cpp;\x83"
        "a.h";
    // Raising every byte by itself would turn 0x83 0x61 into 0x83 0x41, which is another
    // character. The "h" after it must still be raised, so the walk has to get back into step
    // behind the pair.
    UpperCaseInPlace(text);
    EXPECT_EQ(text,
              ".CPP;\x83"
              "a.H");
}

// Adds a temporary directory for tests that need real files. Write returns the path of the new
// file, ready to be used as an option or opened.
class OpenDocumentTest : public CompareDocumentTest {
  protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        return dir_.Write(name, bytes);
    }
    testing::TempDir dir_{"pelmoraw_cmp_"};
};

TEST_F(OpenDocumentTest, SaveThenOpenRunsTheComparison) {
    CompareOptions o = doc.Options;
    o.OldPath = Write("a.txt", "one\ntwo\n");
    o.NewPath = Write("b.txt", "one\nthree\n");
    o.SameAllSkip = 0;
    const std::string cmp = dir_.Path("set.cmp");
    ASSERT_EQ(SaveCompareDocumentFile(RequestFromOperands(o, {o.OldPath, o.NewPath}), cmp), "");

    doc.m_nDropCount = 2;
    std::string message;
    ASSERT_TRUE(OnOpenDocument(doc, cmp, message)) << message;
    EXPECT_EQ(doc.Options.OldPath, o.OldPath);
    EXPECT_EQ(doc.m_nDropCount, 0);
    ASSERT_GT(doc.Result.Listing.RowCount(), 0);
    EXPECT_EQ(doc.Result.Listing.FileStartRows, std::vector<int32_t>{0});
    EXPECT_EQ(doc.Result.Totals.TotalChanged + doc.Result.Totals.TotalAdded +
                      doc.Result.Totals.TotalDeleted >
                  0,
              true);
}

// The set-up never replaces a file it names, also one whose name has no code
// page 932 form (its shown path leads elsewhere).
TEST_F(OpenDocumentTest, SavingOntoANamedFileIsRefusedWhateverItsName) {
    const std::string smile = Write("\xF0\x9F\x98\x80.txt", "old\n");
    doc.SetOldOperand(platform::FilePath::FromNative(smile));
    doc.SetNewOperand(platform::FilePath::FromNative(Write("b.txt", "new\n")));
    EXPECT_NE(SaveCompareDocumentFile(doc.Request(), smile), "");
    EXPECT_EQ(testing::ReadFile(smile), "old\n");
    EXPECT_EQ(SaveCompareDocumentFile(doc.Request(), dir_.Path("set.cmp")), "");
}

TEST_F(OpenDocumentTest, EmptyPathsOpenAndCompareNothing) {
    const std::string cmp = dir_.Path("empty.cmp");
    ASSERT_EQ(SaveCompareDocumentFile(doc.Request(), cmp), "");
    int runs = 0;
    doc.UpdateAllViews = [&runs] { ++runs; };
    std::string message;
    ASSERT_TRUE(OnOpenDocument(doc, cmp, message)) << message;
    EXPECT_TRUE(doc.Options.OldPath.empty());
    EXPECT_EQ(runs, 1);  // the comparison ran once
}

TEST_F(OpenDocumentTest, UnreadableFilesFailWithAMessage) {
    // A whole set-up followed by more bytes than any compare document holds.
    const std::string huge =
        Write("huge.cmp", Join(Fields(), 23) + std::string(kMaxCompareDocumentBytes, 'x'));
    const struct {
        std::string path, reason;
    } cases[] = {
        {Write("broken.cmp", Join(Fields(), 10)), "the file ends too early"},
        {dir_.Path("missing.cmp"), "no such file or directory"},
        {dir_.Root().string(), "not a regular file"},
        {huge, "too large for a compare document"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        doc.Options.OldPath = "left over";
        std::string message;
        EXPECT_FALSE(OnOpenDocument(doc, path, message));
        EXPECT_NE(message.find(path + ": "), std::string::npos) << message;
        EXPECT_NE(message.find(reason), std::string::npos) << message;
        // The document is a new one again: settings-file options, no paths.
        EXPECT_EQ(doc.Options.OldPath, "");
        EXPECT_EQ(doc.Options.BinMax, "2048");
        EXPECT_EQ(doc.Result.Listing.RowCount(), 0);
    }
}

}  // namespace
}  // namespace pelmoraw
