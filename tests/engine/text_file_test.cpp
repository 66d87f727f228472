/*
 * Checks how text files in five encodings are recognised and read line by line, with code page 932
 * bytes as the result. The tests put bytes into a reader through an in-memory block, which can
 * carry a read error at a chosen offset, let the reader detect the encoding from a sample at the
 * start, then compare lines, errors and the log of hidden bytes. Detection comes before an
 * encoding is forced by hand, because it would overwrite the choice. Expected values come from
 * tables, from slow reference versions of detection and line splitting, or from a second way of
 * reading the same bytes. The converters for single lines are also called directly.
 */
#include "engine/text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/text_convert.h"
#include "platform/codepage932.h"
#include "support/temp_dir.h"

namespace pelmoraw {
namespace {

using Lines = std::vector<std::string>;

// Expected lines are written as UTF-8 literals for legibility and turned into code page 932 here,
// since that is the form in which the readers return text.
std::string Sj(std::string_view utf8) { return cp932::FromUtf8(utf8); }

// Bytes as the platform reader hands them over; with failAt, a read error
// came after the first failAt bytes.
platform::FileBytes BytesOf(std::string_view data, size_t failAt = std::string::npos) {
    // An absent failAt is npos, the largest size_t, so the minimum keeps the full length. The
    // buffer has one byte more than the content, and make_unique zeroes it.
    platform::FileBytes out;
    out.size = std::min(data.size(), failAt);
    out.data = std::make_unique<char[]>(out.size + 1);
    std::memcpy(out.data.get(), data.data(), out.size);
    // An offset of 0 also counts as a failure: the block is then empty but still carries the
    // problem, which differs from an empty file that was read without error.
    if (failAt != std::string::npos) {
        out.problem = platform::ReadProblem::ReadFailed;
        out.errorNumber = EIO;
    }
    return out;
}

// The parameter is the base type so that the same helper serves both reader classes. The name
// passed on is the one a FileException would report.
void AttachBytes(UnicodeTextFile& file, std::string_view bytes, size_t failAt = std::string::npos) {
    file.Attach(BytesOf(bytes, failAt), "mem.txt");
}

// Also checks that the call which reports the end leaves the line empty. A FileException passes
// through and takes the collected lines with it, so tests that need the lines before an error run
// their own loop.
Lines ReadAll(UnicodeTextFile& file) {
    Lines lines;
    std::string line;
    while (file.ReadString(line)) lines.push_back(line);
    EXPECT_TRUE(line.empty());
    return lines;
}

// The lines as plain batches of the given size give them, with ReadLine
// wherever a batch comes back empty.
Lines ReadBatched(EncodedTextFile& file, size_t batch) {
    // The views are copied into strings before the reader is called again, so they need to stay
    // valid for one pass only. An empty batch alone does not mean the end: ReadLine then either
    // delivers one line, after which batches are tried again, or returns false and ends the loop.
    Lines lines;
    std::vector<std::string_view> views(batch);
    std::string_view line;
    for (;;) {
        const size_t n = file.ReadPlainLines(views.data(), batch);
        lines.insert(lines.end(), views.begin(), views.begin() + static_cast<ptrdiff_t>(n));
        if (n != 0) continue;
        if (!file.ReadLine(line)) break;
        lines.emplace_back(line);
    }
    return lines;
}

// A fresh reader for each call keeps one result from influencing the next, as detection leaves
// Encoding untouched in some cases.
TextEncoding Detect(const std::string& bytes) {
    EncodedTextFile file;
    AttachBytes(file, bytes);
    file.DetectEncoding();
    return file.Encoding;
}

// Writes the low byte of each unit first and adds no mark: U+65E5 becomes E5 65. Callers put kBom
// in front where detection should see UTF-16.
std::string Utf16(std::u16string_view units) {
    std::string bytes;
    for (char16_t u : units) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}
const std::string kBom = "\xFF\xFE";

// Some results follow from the order of the tests and from the last three sample bytes not
// starting a step. The three bytes 93 FA 0A leave nothing to walk, so they count as UTF-8. The
// big-endian mark FE FF fails the UTF-8 walk and then passes as a EUC-JP pair. B1 B2 B3 B4 B5
// passes in the same way, because the EUC-JP walk does not look at the second byte of a pair.
TEST(DetectEncodingTest, Table) {
    // The same Japanese text in two encodings, so only the byte form can make the results differ.
    const std::string sjis = "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67\n";
    const std::string euc = "\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xCE\xA5\xC6\xA5\xAD\xA5\xB9\xA5\xC8\n";
    const struct {
        const char* name;
        std::string bytes;
        TextEncoding expected;
    } cases[] = {
        {"empty", "", TextEncoding::Utf8},
        {"ascii", "int main() {}\r\n", TextEncoding::Utf8},
        {"utf-8", "// 日本語のテキスト\n", TextEncoding::Utf8},
        {"utf-16 mark", kBom + Utf16(u"ab\n"), TextEncoding::Utf16Le},
        {"utf-16 mark only", kBom, TextEncoding::Utf16Le},
        {"utf-16 without mark", Utf16(u"ab\r\n"), TextEncoding::Utf8},
        {"big-endian mark", std::string("\xFE\xFF\0a\0b\0\n", 8), TextEncoding::EucJp},
        {"esc", "abc\x1B$B\x46\x7C\x1B(B\n", TextEncoding::Jis},
        {"esc after zero", std::string("ab\0\x1B$B", 6), TextEncoding::Utf8},
        {"esc after eof mark", "ab\x1A\x1B$B", TextEncoding::Utf8},
        {"esc beyond sample", std::string(10240, 'a') + "\x1B", TextEncoding::Utf8},
        // The sample counts bytes after CR LF became LF: 12,001 raw bytes fit.
        {"esc in translated sample",
         [] {
             // 6,000 line ends shrink to 6,000 bytes, so the ESC has index 6,000 and lies within
             // the 10,240 of the sample, although its raw offset is 12,000.
             std::string s;
             for (int i = 0; i < 6000; ++i) s += "\r\n";
             return s + "\x1B";
         }(),
         TextEncoding::Jis},
        {"euc-jp", euc, TextEncoding::EucJp},
        {"euc-jp kana and 0212", "\x8E\xB1\x8F\xB0\xA1 abc\n", TextEncoding::EucJp},
        {"shift-jis", sjis, TextEncoding::ShiftJis},
        {"shift-jis half-width katakana passes as euc", "\xB1\xB2\xB3\xB4\xB5\n",
         TextEncoding::EucJp},
        {"shift-jis that is valid utf-8", "\xE3\x81\x82\xE3\x81\x84 abc\n", TextEncoding::Utf8},
        {"short shift-jis", "\x93\xFA\n", TextEncoding::Utf8},
        {"four-byte utf-8 fails utf-8", "\xF0\x9F\x98\x80 abc\n", TextEncoding::ShiftJis},
        {"invalid byte near the end escapes the walk", "abcdef\x93\xFA\n", TextEncoding::Utf8},
    };
    for (const auto& c : cases) EXPECT_EQ(Detect(c.bytes), c.expected) << c.name;
}

// A reader without a file must act as if at its end. Encoding is set to Jis and the line to x
// beforehand, so that an unwanted change of the one and a missing reset of the other would show.
TEST(DetectEncodingTest, WithoutStreamChangesNothing) {
    EncodedTextFile file;
    file.Encoding = TextEncoding::Jis;
    file.DetectEncoding();
    EXPECT_EQ(file.Encoding, TextEncoding::Jis);
    EXPECT_FALSE(file.IsUtf16);
    std::string line = "x";
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(line.empty());
    EXPECT_FALSE(file.Open("/nonexistent/pelmoraw/file.txt"));
    EXPECT_FALSE(file.IsOpen());
}

// The encoding is both what detection must find and what the lines are then read with. The lines
// are code page 932 bytes without their line ends.
struct ReadCase {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    Lines lines;
};

std::vector<ReadCase> ReadCases() {
    // One line of 200 two-byte characters, 400 bytes in both encodings, followed by a short line
    // that shows reading goes on at the right place.
    std::string longUtf16 = kBom;
    std::string longSjis;
    for (int i = 0; i < 200; ++i) {
        longUtf16 += Utf16(u"漢");
        longSjis += "\x8A\xBF";
    }
    longUtf16 += Utf16(u"\r\nz");
    // Literals are split after some hex escapes because a following letter such as c or d would be
    // taken as a further hex digit. Strings with a zero byte are given their length, or they would
    // end there. Of several CRs before an LF only the last belongs to the line end, and a CR
    // without LF is text.
    return {
        {"shift-jis line ends",
         "\x93\xFA\x96\x7B\r\nlone\rcr\r\n\r\ncr cr\r\r\nlast",
         TextEncoding::ShiftJis,
         {"\x93\xFA\x96\x7B", "lone\rcr", "", "cr cr\r", "last"}},
        {"eof mark ends the file",
         "\x93\xFA\nab\x1A"
         "cd\nmore\n",
         TextEncoding::ShiftJis,
         {"\x93\xFA", "ab"}},
        {"eof mark at a line start",
         "\x93\xFA\x96\x7B\n\x1A\n",
         TextEncoding::ShiftJis,
         {"\x93\xFA\x96\x7B"}},
        {"final lone cr stays",
         "\x93\xFA\x96\x7B\r",
         TextEncoding::ShiftJis,
         {"\x93\xFA\x96\x7B\r"}},
        {"zero byte cuts the line",
         std::string("\x93\xFA\0tail\nnext\n", 13),
         TextEncoding::ShiftJis,
         {"\x93\xFA", "next"}},
        {"utf-16",
         kBom + Utf16(u"A\r\n日本\nlone\rcr\n\n😀\xFF5E\x301C\nend"),
         TextEncoding::Utf16Le,
         // The JIS mapping's wave dash is code page 932's full-width tilde.
         {"A", Sj("日本"), "lone\rcr", "", "?\x81\x60\x81\x60", "end"}},
        // Binary: neither CR LF translation nor the end-of-file mark applies.
        {"utf-16 binary",
         kBom +
             Utf16(u"a\x1A"
                   u"b\r\n") +
             "z",
         TextEncoding::Utf16Le,
         {"a\x1A"
          "b"}},
        {"utf-16 long line", longUtf16, TextEncoding::Utf16Le, {longSjis, "z"}},
        {"jis",
         "\x1B$B\x46\x7C\x4B\x5C\x1B(B abc\r\n\x1B(I\x31\x32\x1B(B.\n",
         TextEncoding::Jis,
         {Sj("日本 abc"), "\xB1\xB2."}},
        {"jis state resets per line",
         "\x1B$B\x46\x7C\n\x46\x7C\n",
         TextEncoding::Jis,
         {Sj("日"), "F|"}},
        {"jis escape-only line is empty",
         "a\x1B$B\n\x1B$B\x1B(B\n\x1B(Bb\n",
         TextEncoding::Jis,
         {"a", "", "b"}},
        {"jis code without shift-jis form cuts the line",
         "\x1B$B\x46\x7C\x7F\x21\x46\x7C\n\x1B$B\x7F\x21\nnext\n",
         TextEncoding::Jis,
         {Sj("日"), "", "next"}},
        {"euc-jp",
         "\xC6\xFC\xCB\xDC abc\r\n\x8E\xB1\x8F\xB0\xA1x\n",
         TextEncoding::EucJp,
         {Sj("日本 abc"), "\xB1\x81\x40x"}},
        {"euc-jp invalid code cuts the line",
         "\xC6\xFC\xA0\xA1\xC6\xFC\nnext\n",
         TextEncoding::EucJp,
         {Sj("日"), "next"}},
        {"utf-8",
         "日本\r\nｱ～\nlone\rcr\n",
         TextEncoding::Utf8,
         {Sj("日本"), "\xB1\x81\x60", "lone\rcr"}},
        {"utf-8 mark is no character", "\xEF\xBB\xBFx\n", TextEncoding::Utf8, {"x"}},
        {"utf-8 mark only", "\xEF\xBB\xBF", TextEncoding::Utf8, {}},
        {"mark of utf-8 in a shift-jis file stays",
         "\xEF\xBB\xBF"
         "a\x85\x40"
         "abc\n",
         TextEncoding::ShiftJis,
         {"\xEF\xBB\xBF"
          "a\x85\x40"
          "abc"}},
        // A four-byte sequence in the sample fails the UTF-8 test, so the
        // emoji come after it.
        {"utf-8 emoji-only line is empty",
         std::string(10300, 'a') + "\n😀😀\r\nb😀c\n",
         TextEncoding::Utf8,
         {std::string(10300, 'a'), "", "bc"}},
    };
}

// The ASSERT leaves the whole test at the first wrong encoding, since lines read with the wrong
// converter would say nothing. The last read checks that the end is lasting, not reported once and
// then forgotten.
TEST(EncodedTextFileTest, ReadsEveryEncoding) {
    for (const ReadCase& c : ReadCases()) {
        EncodedTextFile file;
        AttachBytes(file, c.bytes);
        file.DetectEncoding();
        ASSERT_EQ(file.Encoding, c.encoding) << c.name;
        EXPECT_EQ(file.IsUtf16, c.encoding == TextEncoding::Utf16Le);
        EXPECT_EQ(ReadAll(file), c.lines) << c.name;
        std::string line;
        EXPECT_FALSE(file.ReadString(line)) << "end stays the end";
    }
}

TEST(EncodedTextFileTest, LongLines) {
    // The lines are far longer than the 10,240-byte sample and have a lone CR in the middle, which
    // must not split them. The second one ends in a CR with no LF after it, so that CR must come
    // back as text.
    std::string line(200000, 'x');
    line[100000] = '\r';
    EncodedTextFile file;
    AttachBytes(file, line + "\r\n" + line + "\r");
    file.DetectEncoding();
    EXPECT_EQ(ReadAll(file), (Lines{line, line + "\r"}));
}

TEST(EncodedTextFileTest, UnknownEncodingReadsAsEnd) {
    EncodedTextFile file;
    AttachBytes(file, "abc\n");
    // The cast gives a value with no enumerator used in these tests. Reading must then end
    // quietly, with neither an exception nor the raw text.
    file.Encoding = static_cast<TextEncoding>(7);
    std::string line = "x";
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(line.empty());
}

// The base reader strips line ends but leaves the JIS escape sequence in the text as raw bytes.
// With a UTF-16 mark it does convert, so the character comes back in code page 932.
TEST(UnicodeTextFileTest, BaseFormKnowsOnlyUtf16) {
    UnicodeTextFile plain;
    AttachBytes(plain, "\x1B$B\x46\x7C\r\nb\n");
    plain.DetectEncoding();
    EXPECT_FALSE(plain.IsUtf16);
    EXPECT_EQ(ReadAll(plain), (Lines{"\x1B$B\x46\x7C", "b"}));

    UnicodeTextFile wide;
    AttachBytes(wide, kBom + Utf16(u"日\r\nb"));
    wide.DetectEncoding();
    EXPECT_TRUE(wide.IsUtf16);
    EXPECT_EQ(ReadAll(wide), (Lines{Sj("日"), "b"}));
}

// 100,005 bytes hold 9,091 whole lines of 11 bytes, which is 100,001 bytes, and 4 bytes of the
// next. The numbers start at 10000, so the last whole line reads 19090.
TEST(EncodedTextFileTest, ReadErrorIsReportedOnceAndEarlierLinesStay) {
    std::string data;
    for (int i = 0; i < 20000; ++i) data += "line " + std::to_string(10000 + i) + "\n";  // 11 bytes
    const size_t failAt = 100005;  // inside line 9091, well past the sample
    for (TextEncoding encoding : {TextEncoding::ShiftJis, TextEncoding::Utf8}) {
        EncodedTextFile file;
        file.Attach(BytesOf(data, failAt), "bad.txt");
        file.DetectEncoding();
        // The error lies far behind the sample, so detection must not notice it. The encoding is
        // forced only afterwards, to take the same ASCII data through two ways of reading.
        EXPECT_FALSE(file.SampleFailed());
        file.Encoding = encoding;
        Lines lines;
        std::string line;
        int exceptions = 0;
        // The try block is inside the loop because reading goes on after the exception: the next
        // call must return false. The bound of 20,010 calls, a little more than the data has
        // lines, ends the loop even if the reader kept throwing.
        for (int i = 0; i < 20010; ++i) {
            try {
                if (!file.ReadString(line)) break;
                lines.push_back(line);
            } catch (const FileException& e) {
                ++exceptions;
                EXPECT_EQ(e.FileName, "bad.txt");
                EXPECT_EQ(e.ErrorNumber, EIO);
            }
        }
        EXPECT_EQ(exceptions, 1);
        // This has to be an ASSERT, as back() on an empty list would be undefined.
        ASSERT_EQ(lines.size(), 100005u / 11) << "the cut line is lost with the rest";
        EXPECT_EQ(lines.back(), "line 19090");
        EXPECT_FALSE(file.ReadString(line));
    }
}

// Unlike the byte encodings, where a line cut by the error is dropped, UTF-16 hands out the units
// that arrived and throws at the next call.
TEST(EncodedTextFileTest, Utf16ReadErrorKeepsThePartialLine) {
    EncodedTextFile file;
    // Past the sample, which a read error inside would spoil.
    const std::u16string filler(6000, u'x');
    // Cutting two bytes removes exactly the unit of the final d, so c is left as an unfinished
    // line. The filler alone is 12,000 bytes, which puts the cut behind the sample.
    const std::string data = kBom + Utf16(u"ab\n" + filler + u"\ncd");
    file.Attach(BytesOf(data, data.size() - 2), "w.txt");
    file.DetectEncoding();
    std::string line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "ab");
    ASSERT_TRUE(file.ReadString(line));
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, "c");
    EXPECT_THROW(file.ReadString(line), FileException);
    EXPECT_FALSE(file.ReadString(line));
}

TEST(EncodedTextFileTest, ReadErrorInTheSampleIsNoGuess) {
    // A UTF-16 file whose first read failed, and a file cut inside the
    // sample: the encoding is not guessed from what arrived, nothing is
    // read, and the error is reported once.
    const std::string utf16 = kBom + Utf16(u"ab\n");
    const std::string ascii(5000, 'a');
    // The first pair fails before any byte arrives, the second after 4,000 of 5,000 bytes.
    // Encoding keeps the value a new reader starts with, which is ShiftJis.
    for (const auto& [bytes, failAt] : {std::pair{utf16, size_t{0}}, {ascii, size_t{4000}}}) {
        EncodedTextFile file;
        file.Attach(BytesOf(bytes, failAt), "e.txt");
        file.DetectEncoding();
        EXPECT_TRUE(file.SampleFailed());
        EXPECT_EQ(file.Problem(), platform::ReadProblem::ReadFailed);
        EXPECT_EQ(file.Encoding, TextEncoding::ShiftJis) << "unchanged";
        EXPECT_FALSE(file.IsUtf16);
        std::string line;
        EXPECT_THROW(file.ReadString(line), FileException);
        EXPECT_FALSE(file.ReadString(line));
    }
    // An error after an end mark is past the text: nothing is lost.
    EncodedTextFile marked;
    // The end mark is the third byte, so the sample is complete before the error at offset 4,000
    // matters. ReadAll would let an exception through, so this also shows that none is thrown.
    marked.Attach(BytesOf("a\n\x1A" + ascii, 4000), "m.txt");
    marked.DetectEncoding();
    EXPECT_FALSE(marked.SampleFailed());
    EXPECT_EQ(ReadAll(marked), (Lines{"a"}));
}

// The causes are flags and can be combined. In the line C3 A9 C0 80 x the first character only has
// the best fit e, which counts as unmappable, and C0 80 decodes to U+0000 and cuts the rest, which
// adds the zero-byte flag.
TEST(EncodedTextFileTest, HiddenBytesByCause) {
    const struct {
        const char* name;
        std::string bytes;
        HiddenBytes hidden;
    } cases[] = {
        {"plain shift-jis", "\x93\xFA\x96\x7B\n\tx\n", 0},
        {"utf-8 that maps", "日本\n", 0},
        {"utf-8 mark", "\xEF\xBB\xBFx\n", 0},
        {"end mark", "ab\n\x1A", kHiddenEndMark},
        {"end mark mid-line",
         "ab\x1A"
         "cd\n",
         kHiddenEndMark},
        {"zero byte", std::string("a\0b\n", 4), kHiddenZeroByte},
        {"utf-8 best fit", "caf\xC3\xA9\n", kHiddenUnmappable},
        {"utf-8 unmappable", "\xE2\x82\xAC\n", kHiddenUnmappable},
        {"utf-8 zero", "\xC3\xA9\xC0\x80x\n", kHiddenUnmappable | kHiddenZeroByte},
        {"utf-16 unmappable", kBom + Utf16(u"a\x20AC\n"), kHiddenUnmappable},
        {"utf-16 zero", kBom + Utf16(std::u16string(u"a\0b\n", 4)), kHiddenZeroByte},
        {"utf-16 ignores the end mark", kBom + Utf16(u"a\x1A\n"), 0},
        {"utf-16 odd last byte", kBom + Utf16(u"a\n") + "Z", kHiddenOddByte},
        {"utf-16 odd byte after a last line", kBom + Utf16(u"a") + "Z", kHiddenOddByte},
        {"utf-8 jis code points", "\xE3\x80\x9C\xE2\x88\x92\xC2\xA2\n", 0},
        {"jis 0212", "\x1B$D\x22\x2F\n", kHiddenUnmappable},
        {"euc invalid", "\xC6\xFC\x85x\n", kHiddenUnmappable},
    };
    for (const auto& c : cases) {
        EncodedTextFile file;
        AttachBytes(file, c.bytes);
        file.DetectEncoding();
        // The lines are not needed here, but the file must be read to its end first: conversion
        // fills the log as it goes, and an odd last byte shows up only there.
        ReadAll(file);
        EXPECT_EQ(file.Hidden().Causes(), c.hidden) << c.name;
    }
}

// The path from the helper is UTF-8 while Open expects code page 932, hence the conversion. The
// Japanese file name makes a missing conversion show, which plain ASCII would not.
TEST(EncodedTextFileTest, OpensByCodePage932Path) {
    const testing::TempDir dir("pelmoraw-text-");
    const std::string path = dir.Write("比較.txt", "\x1B$B\x46\x7C\x1B(B\r\nsecond\r\n");
    EncodedTextFile file;
    ASSERT_TRUE(file.Open(cp932::FromUtf8(path)));
    file.DetectEncoding();
    EXPECT_EQ(file.Encoding, TextEncoding::Jis);
    EXPECT_EQ(ReadAll(file), (Lines{Sj("日"), "second"}));
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    // The same object is used again after Close. The directory exists, so this is a different
    // failure from a path that is not there.
    EXPECT_FALSE(file.Open(cp932::FromUtf8(dir.Root().string())));  // a directory
}

std::string Jis(std::string_view raw) {
    // The converter writes into memory the caller provides and returns the number of bytes
    // written. The buffer therefore gets the largest size the input can need and is cut down
    // afterwards. EucJp and Utf8 follow the same pattern.
    std::string out(MaxJisLineSize(raw.size()), '\0');
    HiddenLog hidden;
    out.resize(ConvertJisLine(raw, out.data(), hidden));
    return out;
}
std::string EucJp(std::string_view raw) {
    std::string out(MaxEucJpLineSize(raw.size()), '\0');
    HiddenLog hidden;
    out.resize(ConvertEucJpLine(raw, out.data(), hidden));
    return out;
}
std::string Utf8(std::string_view raw) {
    std::string out(MaxUtf8LineSize(raw.size()), '\0');
    // Room for UTF-16 units that the converter wants from its caller, as the text goes through
    // UTF-16 on its way to code page 932.
    std::u16string units;
    HiddenLog hidden;
    out.resize(ConvertUtf8Line(raw, out.data(), units, hidden));
    return out;
}

TEST(LineConversionTest, Jis) {
    // Half-width katakana gain 0x80, so 31 becomes B1 and 5F becomes DF. JIS X 0212 characters
    // have no counterpart and turn into the full-width space 81 40 each. An unknown escape
    // sequence is dropped without a change of state: after ASCII the next bytes stay F|, after
    // kanji they are still read in pairs.
    const struct {
        std::string raw, out;
    } cases[] = {
        {"plain", "plain"},
        {"\x1B(J\\~", "\\~"},                            // JIS-Roman copied as is
        {"\x1B(I\x31\x5F", "\xB1\xDF"},                  // half-width katakana
        {"\x1B$D\x22\x2F\x22\x30", "\x81\x40\x81\x40"},  // JIS X 0212
        {"\x1B$@\x46\x7C", "F|"},                        // unknown sequence: state kept
        {"\x1B$B\x46\x7C\x1B$@\x4B\x5C", Sj("日本")},
        {"\x1B$B\x46", ""},                 // odd byte: no code
        {"\x1B$B\x46\x7C\x1B(", Sj("日")},  // cut-off sequence
        {"\x1B", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Jis(c.raw), c.out) << c.raw;
}

TEST(LineConversionTest, EucJp) {
    // 8E introduces one katakana byte that is kept alone, and 8F a three-byte code that becomes 81
    // 40. At a byte that forms no valid code the conversion stops, keeping what came before, so ab
    // B0 gives ab.
    const struct {
        std::string raw, out;
    } cases[] = {
        {"abc", "abc"},
        {"\xB0\xA1\xF4\xA6", "\x88\x9F\xEA\xA4"},
        {"\x8E\xDF", "\xDF"},
        {"\x8F\xB0\xA1!", "\x81\x40!"},
        {"ab\x7F"
         "cd",
         "ab"},  // 0x7F is no ASCII here: conversion stops
        {"ab\x85"
         "cd",
         "ab"},
        {"ab\xB0", "ab"},  // lead byte without trail byte
        {"ab\x8E", "ab"},
        {"\xFF\xFF", ""},  // outside the 94 x 94 square
    };
    for (const auto& c : cases) EXPECT_EQ(EucJp(c.raw), c.out) << c.raw;
}

// The detection done byte by byte, as simply as it can be written: the
// reference for the reader's faster form.
TextEncoding ReferenceDetect(const std::string& bytes) {
    // One zero more than the sample can hold, so the search for ESC below finds a stop even when
    // all 10,240 places are filled.
    std::vector<unsigned char> sample(10241, 0);
    size_t n = 0;
    for (size_t i = 0; i < bytes.size() && n < 10240; ++i) {
        // The end mark closes the sample, so an ESC behind it has no effect. A CR is skipped only
        // directly before an LF, which makes CR CR LF into CR LF.
        if (bytes[i] == '\x1A') break;
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        sample[n++] = static_cast<unsigned char>(bytes[i]);
    }
    if (sample[0] == 0xFF && sample[1] == 0xFE) return TextEncoding::Utf16Le;
    // Stops at the first zero byte, so an ESC behind a zero does not make the file JIS.
    for (size_t i = 0; sample[i] != 0; ++i)
        if (sample[i] == 0x1B) return TextEncoding::Jis;
    // Signed, because fewer than three bytes give a negative limit and both walks must then do
    // nothing. Keeping three bytes back also lets a step look at p + 2 without leaving the sample.
    const long m = static_cast<long>(n) - 3;
    // Compares only the leading bits: mask E0 with value C0 accepts C0 to DF, the first bytes of
    // two-byte sequences, and mask C0 with value 80 accepts continuation bytes.
    auto top = [&](long p, int mask, int value) { return (sample[p] & mask) == value; };
    long p = 0;
    while (p < m) {
        if (sample[p] < 0x80)
            p += 1;
        else if (top(p, 0xE0, 0xC0) && top(p + 1, 0xC0, 0x80))
            p += 2;
        else if (top(p, 0xF0, 0xE0) && top(p + 1, 0xC0, 0x80) && top(p + 2, 0xC0, 0x80))
            p += 3;
        else
            break;
    }
    // Reaching the limit without an invalid sequence means UTF-8, which includes plain ASCII. For
    // abcdef 93 FA LF the limit is 6, so the walk ends just before the invalid byte.
    if (p >= m) return TextEncoding::Utf8;
    bool high = false;
    for (p = 0; p < m;) {
        const unsigned char b = sample[p];
        if (b < 0x80) {
            p += 1;
            continue;
        }
        high = true;
        // From A0 up two bytes are passed without a look at the second. 8E and 8F lie below A0 and
        // need their following bytes checked, and another byte from 80 to 9F decides for
        // Shift-JIS.
        if (b >= 0xA0)
            p += 2;
        else if (b == 0x8E && sample[p + 1] >= 0xA0)
            p += 2;
        else if (b == 0x8F && sample[p + 1] >= 0xA0 && sample[p + 2] >= 0xA0)
            p += 3;
        else
            return TextEncoding::ShiftJis;
    }
    return high ? TextEncoding::EucJp : TextEncoding::ShiftJis;
}

TEST(DetectEncodingTest, AgreesWithTheByteByByteForm) {
    // Mostly ASCII with line ends, and now and then a byte that decides:
    // high bytes of every encoding, ESC, zero, CR and the end-of-file mark,
    // placed around the sample's end and word boundaries.
    const std::string rare[] = {
        "\xC3\xA9", "\xE6\x97\xA5", "\xF0\x9F\x98\x80", "\x80", "\xC6\xFC",
        "\x8E\xB1", "\x8F\xB0\xA1", "\x93\xFA",         "\x1B", std::string(1, '\0'),
        "\r",       "\x1A",         "\xFF\xFE"};
    // A small generator with a fixed seed, so a failing round can be repeated. Unsigned arithmetic
    // wraps without undefined behaviour, and the lowest eight bits, the least random ones, are
    // dropped.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    for (int round = 0; round < 400; ++round) {
        // A quarter of the rounds stays below about 64 bytes to reach the short-file rules. The
        // others ask for 10,200 to 22,199 bytes, which spans the sample's end.
        const size_t size = round % 4 == 0 ? next() % 64 : 10200 + next() % 12000;
        std::string bytes;
        while (bytes.size() < size) {
            const unsigned r = next();
            // Rare bytes come often, hardly at all, or not at all, depending on the round. Too
            // many of them would settle the result early and leave the later part of the sample
            // untested.
            const unsigned every = round % 3 == 0 ? 97 : round % 3 == 2 ? 4000 : 0;
            if (every != 0 && r % every == 0)
                bytes += rare[next() % std::size(rare)];
            else if (r % 11 == 0)
                bytes += "\r\n";
            else
                bytes += static_cast<char>('a' + r % 26);
        }
        // Now and then a decisive byte near the sample's end, which lies
        // further in the raw bytes by the CRs that CR LF loses.
        if (round % 3 == 1 && bytes.size() > 10300) {
            // Finds the raw offset of a sample index between 10,236 and 10,242, counting CR LF as
            // one. An ESC counts up to index 10,239, while 0x82 decides only up to 10,236, as the
            // walks stop three bytes early.
            size_t raw = 0;
            for (size_t n = 0; n < 10236 + static_cast<size_t>(round % 7) && raw < bytes.size();
                 ++n)
                raw += bytes.compare(raw, 2, "\r\n") == 0 ? 2 : 1;
            if (raw < bytes.size()) bytes[raw] = round % 2 ? '\x82' : '\x1B';
            // A line end placed right before the deciding byte can move it one place forward in
            // the sample, which tests the translation at the edge.
            if (round % 4 == 1 && raw >= 2) bytes.replace(raw - 2, 2, "\r\n");
        }
        EXPECT_EQ(Detect(bytes), ReferenceDetect(bytes)) << "round " << round;
    }
}

// Text-mode lines the plain way: split at LF, a CR before it goes, the
// end-of-file mark ends the data, a line ends at its first zero byte.
Lines ReferenceLines(const std::string& bytes) {
    Lines lines;
    // Without an end mark find returns npos and substr takes everything.
    const std::string data = bytes.substr(0, bytes.find('\x1A'));
    size_t start = 0;
    // Data that ends in LF gives no extra empty line, as start then equals the size.
    while (start < data.size()) {
        size_t lf = data.find('\n', start);
        std::string line = data.substr(start, lf == std::string::npos ? lf : lf - start);
        // The CR goes before the cut at the zero byte, and this order matters: for x CR zero LF
        // the last byte is the zero, so the CR stays and the line is x CR.
        if (lf != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line.substr(0, line.find('\0')));
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    return lines;
}

TEST(EncodedTextFileTest, ZeroBytesAndTheEndMarkFarIntoALargeFile) {
    // Several blocks of lines, zero bytes now and then (in every block, at
    // line starts, ends and across reads), the end-of-file mark near the end.
    std::string bytes;
    for (int i = 0; i < 30000; ++i) {
        // The multiplier varies the numbers and with them the line lengths, so zero bytes and line
        // ends fall on changing offsets.
        std::string line = "line " + std::to_string(i * 7919 % 100000);
        if (i % 97 == 3) line.insert(static_cast<size_t>(i) % line.size(), 1, '\0');
        if (i % 1001 == 5) line += std::string(1, '\0');
        bytes += line + (i % 3 ? "\r\n" : "\n");
    }
    bytes +=
        "before the mark\x1A"
        "after it\n";
    EncodedTextFile file;
    AttachBytes(file, bytes);
    file.DetectEncoding();
    // Forced to Shift-JIS so the bytes are compared unconverted, as ReferenceLines gives them.
    file.Encoding = TextEncoding::ShiftJis;
    EXPECT_EQ(ReadAll(file), ReferenceLines(bytes));
    // Batches of one, of an odd few and of many lines end at different places, yet lines and
    // hidden bytes must match the plain reading.
    for (size_t batch : {1, 7, 64}) {
        EncodedTextFile batched;
        AttachBytes(batched, bytes);
        batched.DetectEncoding();
        batched.Encoding = TextEncoding::ShiftJis;
        EXPECT_EQ(ReadBatched(batched, batch), ReferenceLines(bytes)) << batch;
        EXPECT_EQ(batched.Hidden(), file.Hidden());
    }
}

// Plain batches give what ReadLine gives, and leave to it every line that
// needs more than a view: the last one, a zero byte, the end mark, a read
// error, other encodings.
TEST(EncodedTextFileTest, PlainBatchesReadAsReadLine) {
    using namespace std::string_literals;
    const struct {
        std::string bytes;
        TextEncoding encoding;
        size_t failAt;
    } cases[] = {
        {"", TextEncoding::ShiftJis, std::string::npos},
        {"a", TextEncoding::ShiftJis, std::string::npos},
        {"a\n\r\n\rb\r\nlast", TextEncoding::ShiftJis, std::string::npos},
        {"a\0b\nc\n\0\n"s, TextEncoding::ShiftJis, std::string::npos},
        {"x\n\x1Ay\nz\n", TextEncoding::ShiftJis, std::string::npos},
        {"one\ntwo\nthree\nfour", TextEncoding::ShiftJis, 9},
        {"caf\xC3\xA9\nplain\n", TextEncoding::Utf8, std::string::npos},
        {"a\nb\r\n\xC3\xA9x\nc\n\nd\xC3\xA9\ne\nf", TextEncoding::Utf8, std::string::npos},
        {"\x1B$B$\"\x1B(B\nab\n", TextEncoding::Jis, std::string::npos},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        // Reads the same bytes from a new reader in either way. The batch size of 2 is smaller
        // than some runs of plain lines, so a run has to continue over several calls.
        auto read = [&](bool batched) {
            EncodedTextFile file;
            AttachBytes(file, c.bytes, c.failAt);
            file.DetectEncoding();
            file.Encoding = c.encoding;
            Lines lines;
            int errors = 0;
            try {
                lines = batched ? ReadBatched(file, 2) : ReadAll(file);
            } catch (const FileException&) {
                ++errors;
            }
            // The hidden log is part of the comparison, so a batch may not pass over a zero byte
            // or end mark without recording it.
            return std::make_tuple(lines, errors, file.Hidden());
        };
        EXPECT_EQ(read(true), read(false));
    }
}

TEST(EncodedTextFileTest, Utf8LinesReadAsTheyConvert) {
    // Read as UTF-8, every line is the conversion of the raw line the
    // Shift-JIS reading gives, ASCII lines included.
    const std::string pieces[] = {
        "abc ", "\t", "日本語", "ｱ", "～", "\xC3", "\x80", "😀", "\xED\xA0\xBD\xED\xB8\x80",
        "€",    "\r", "[EOF]",  "x"};
    // The fixed seed makes the 3,000 lines the same in each run.
    uint32_t seed = 99;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    std::string bytes;
    for (int line = 0; line < 3000; ++line) {
        // Two lines in three take ASCII pieces only, so lines that need no conversion stand
        // between those that do.
        const bool ascii = line % 3 != 0;
        for (unsigned k = next() % 12; k > 0; --k) {
            const std::string& p = pieces[next() % std::size(pieces)];
            if (!ascii || (p[0] & 0x80) == 0) bytes += p;
        }
        bytes += line % 4 ? "\r\n" : "\n";
    }
    // One high byte in plain text, at every place within a word and after.
    for (size_t at = 0; at < 20; ++at)
        bytes += std::string(at, 'a') + (at % 2 ? "\x80" : "\xC3") + "bcdefghijk\n";
    EncodedTextFile raw;
    AttachBytes(raw, bytes);
    // No detection runs for either reader; the encodings are set by hand, because the mix of
    // broken sequences would make a guess arbitrary.
    raw.Encoding = TextEncoding::ShiftJis;
    Lines expected;
    for (const std::string& l : ReadAll(raw)) expected.push_back(Utf8(l));
    EncodedTextFile utf8;
    AttachBytes(utf8, bytes);
    utf8.Encoding = TextEncoding::Utf8;
    EXPECT_EQ(ReadAll(utf8), expected);
    // The 3,000 mixed lines plus 20 with one high byte all end in LF. The count shows that the two
    // lists are not equal merely because both stopped early.
    EXPECT_EQ(expected.size(), 3020u);
}

TEST(LineConversionTest, Utf8) {
    // A lone C3 contributes 3, shifted left by six bits, which with a zero for the missing byte is
    // C0 and best fits to A. ED A0 BD and ED B8 80 decode to D83D and DE00, a surrogate pair, so
    // they yield one question mark and not two.
    const struct {
        std::string raw, out;
    } cases[] = {
        {"abc", "abc"},
        {"\xC3\xA9", "e"},  // best fit
        {"\xC3", "A"},      // missing byte reads as zero: U+00C0
        {"\xE2\x88\xA5\xEF\xBD\x9E", "\x81\x61\x81\x60"},
        {"a\xF0\x9F\x98\x80"
         "b",
         "ab"},  // four-byte sequences are dropped
        {"a\xF1"
         "b",
         "ab"},  // F1 is skipped alone
        {"a\xF8\x80\x80\x80"
         "b",
         "ab"},  // F8 AND F1 is F0: four bytes
        {"a\x80\xBF"
         "b",
         "ab"},  // stray continuation bytes
        {"a\xC0\x80"
         "b",
         "a"},                              // U+0000 ends the text
        {"\xED\xA0\xBD\xED\xB8\x80", "?"},  // encoded surrogate pair: one character
        {"\xED\xA0\xBD", "?"},              // lone surrogate
        {"\xE2\x82\xAC", "?"},              // no code page 932 form
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8(c.raw), c.out) << c.raw;
    // The reader passes ASCII lines through unconverted: every ASCII
    // character converts to itself.
    for (int b = 1; b < 0x80; ++b) {
        // Starts at 1 because U+0000 ends the converted text. Three copies also show that a
        // character does not swallow its neighbours.
        const std::string ascii(3, static_cast<char>(b));
        EXPECT_EQ(Utf8(ascii), ascii) << b;
    }
}

}  // namespace
}  // namespace pelmoraw
