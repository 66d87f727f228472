#include "platform/codepage932.h"

#include <gtest/gtest.h>

#include <string>

namespace pelmoraw {
namespace {

std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Characters that convert both ways and come back unchanged; several are
// where code page 932 parts from plain Shift-JIS.
struct RoundTrip {
    char16_t unit;
    const char* bytes;
};
const RoundTrip kRoundTrips[] = {
    {u'A', "A"},
    {u'\\', "\x5C"},
    {u'~', "\x7E"},
    {0x3000, "\x81\x40"},  // ideographic space
    {0x3042, "\x82\xA0"},  // hiragana a
    {0x30A2, "\x83\x41"},  // katakana a
    {0x4E9C, "\x88\x9F"},  // first level-1 kanji
    {0x6F3E, "\xE0\x40"},
    {0xFF5E, "\x81\x60"},  // full-width tilde, where plain Shift-JIS has the
                           // wave dash
    {0x2225, "\x81\x61"},  // parallel to, where plain Shift-JIS has the double bar
    {0xFFE2, "\x81\xCA"},  // full-width not sign
    {0x2460, "\x87\x40"},  // NEC circled digit one
    {0x2160, "\x87\x54"},  // NEC Roman numeral one
    {0x2170, "\xFA\x40"},  // IBM small Roman numeral one
    {0x7E8A, "\xFA\x5C"},  // IBM extension kanji (also at ED 40, read-only)
    {0xFF61, "\xA1"},      // half-width ideographic full stop
    {0xFF9F, "\xDF"},
    {0xE000, "\xF0\x40"},  // first user-defined character
    {0x0080, "\x80"},
};

TEST(Codepage932Test, KnownCharactersConvertBothWays) {
    for (const RoundTrip& c : kRoundTrips) {
        const std::u16string unit(1, c.unit);
        EXPECT_EQ(Hex(cp932::FromUtf16(unit)), Hex(c.bytes)) << "U+" << std::hex << int(c.unit);
        EXPECT_EQ(cp932::ToUtf16(c.bytes), unit) << Hex(c.bytes);
    }
}

// One-way rows: best fit towards the code page, duplicates read back to one
// character, and characters the table does not map.
struct OneWay {
    char16_t unit;
    const char* bytes;
};
const OneWay kBestFit[] = {
    {0x00A5, "\x5C"},      // yen sign
    {0x00A6, "\x7C"},      // broken bar
    {0x00AC, "\x81\xCA"},  // not sign
    {0x2015, "\x81\x5C"},  // horizontal bar
    {0xFFE4, "\xFA\x55"},  // full-width broken bar
    {0x301C, "\x81\x60"},  // wave dash: the JIS mapping of the full-width tilde
    {0x203E, "\x7E"},      // overline: JIS X 0201's tilde
    {0x2212, "\x81\x7C"},  // minus sign
    {0x2014, "\x81\x5C"},  // em dash
    {0x00E9, "e"},         // e acute
    {0x20AC, "?"},         // euro sign
    {0x0100, "?"},         // A macron
    {0xFFFD, "?"},
};

TEST(Codepage932Test, BestFitAndUnmappedCharacters) {
    for (const OneWay& c : kBestFit) {
        EXPECT_EQ(Hex(cp932::FromUtf16(std::u16string(1, c.unit))), Hex(c.bytes))
            << "U+" << std::hex << int(c.unit);
    }
}

// Where the JIS mapping of JIS X 0208 (EUC-JP and ISO-2022-JP as Linux reads
// them) gives another code point than code page 932 does, both are the same
// character: exact. A JIS X 0201 look-alike of an ASCII character is not.
TEST(Codepage932Test, JisCodePointsConvertExactly) {
    const struct {
        char16_t unit;
        const char* bytes;
        bool exact;
    } cases[] = {
        {0x301C, "\x81\x60", true},  // wave dash
        {0x2016, "\x81\x61", true},  // double vertical line
        {0x2212, "\x81\x7C", true},  // minus sign
        {0x2014, "\x81\x5C", true},  // em dash
        {0x00A2, "\x81\x91", true},  // cent sign
        {0x00A3, "\x81\x92", true},  // pound sign
        {0x00AC, "\x81\xCA", true},  // not sign
        {0xFF5E, "\x81\x60", true},  // code page 932's own full-width tilde
        {0x203E, "\x7E", false},     // overline
        {0x00A5, "\x5C", false},     // yen sign
        {0x2015, "\x81\x5C", true},  // horizontal bar: the code's own
        {0x2225, "\x81\x61", true},
    };
    for (const auto& c : cases) {
        const std::u16string units(1, c.unit);
        char out[4];
        bool inexact = false;
        const size_t n = cp932::ConvertFromUtf16(units, out, inexact);
        EXPECT_EQ(Hex(std::string_view(out, n)), Hex(c.bytes)) << "U+" << std::hex << int(c.unit);
        EXPECT_EQ(inexact, !c.exact) << "U+" << std::hex << int(c.unit);
    }
    // Reading the bytes back keeps code page 932's code points.
    EXPECT_EQ(cp932::ToUtf16("\x81\x60\x81\x61\x81\x7C\x81\x5C"), u"\xFF5E\x2225\xFF0D\x2015");
}

// Every code that reads as a character is where that character converts
// back to, or a duplicate of it: no row of the tables reads as a character
// of another code.
TEST(Codepage932Test, EveryCodeReadsAsACharacterThatConvertsBackToIt) {
    auto check = [](const std::string& bytes) {
        const std::u16string units = cp932::ToUtf16(bytes);
        if (units == u"\x30FB" && bytes != "\x81\x45") return;  // no mapping
        const std::string back = cp932::FromUtf16(units);
        EXPECT_EQ(cp932::ToUtf16(back), units)
            << Hex(bytes) << " reads as U+" << std::hex << int(units[0]) << ", which converts to "
            << Hex(back);
    };
    for (int b = 1; b < 0x100; ++b)
        if (!cp932::IsLeadByte(static_cast<unsigned char>(b))) check(std::string(1, char(b)));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!cp932::IsLeadByte(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            if (cp932::IsTrailByte(static_cast<unsigned char>(trail)))
                check(std::string{char(lead), char(trail)});
    }
    EXPECT_EQ(cp932::ToUtf16("\x9F\xE0"), u"\x6E38");  // not the lead byte range that follows
}

TEST(Codepage932Test, DuplicateCodesReadBackToOneCharacter) {
    EXPECT_EQ(cp932::ToUtf16("\xED\x40"), u"\x7E8A");  // NEC-selected IBM extension
    EXPECT_EQ(cp932::ToUtf16("\xEE\xF9"), u"\xFFE2");
    EXPECT_EQ(cp932::ToUtf16("\x81\xCA"), u"\xFFE2");
}

TEST(Codepage932Test, SurrogatesBecomeOneDefaultCharEach) {
    EXPECT_EQ(cp932::FromUtf16(u"a\U0001F600b"), "a?b");  // pair: one character
    EXPECT_EQ(cp932::FromUtf16(u"\U0001F600\U0001F600"), "??");
    EXPECT_EQ(cp932::FromUtf16(std::u16string(u"a\xD800"
                                              u"b")),
              "a?b");                                                    // lone high
    EXPECT_EQ(cp932::FromUtf16(std::u16string(u"\xDC00\xD800")), "??");  // reversed pair
    EXPECT_EQ(cp932::FromUtf16(std::u16string(1, u'\xD83D')), "?");      // high at the end
    EXPECT_EQ(cp932::FromUtf16(std::u16string(1, u'\0')), std::string(1, '\0'));
}

TEST(Codepage932Test, BytesWithoutMappingReadAsMiddleDot) {
    EXPECT_EQ(cp932::ToUtf16("\x85\x40"), u"\x30FB");
    EXPECT_EQ(cp932::ToUtf16("\x81\xAD"), u"\x30FB");  // gap inside a lead byte's row
    EXPECT_EQ(cp932::ToUtf16("a\x82"), u"a\x30FB");    // lead byte cut off
    EXPECT_EQ(cp932::ToUtf16("\x85"
                             "A"),
              u"\x30FB");  // 'A' is a trail byte...
    EXPECT_EQ(cp932::ToUtf16("\x82\x30"),
              u"\x30FB"
              u"0");  // ...'0' is not
}

TEST(Codepage932Test, Utf8EdgesRoundTrip) {
    EXPECT_EQ(cp932::FromUtf8("比較中"), "\x94\xE4\x8A\x72\x92\x86");
    EXPECT_EQ(cp932::ToUtf8("\x94\xE4\x8A\x72\x92\x86"), "比較中");
    EXPECT_EQ(cp932::ToUtf8("\xB1\x81\x60"), "ｱ～");
    EXPECT_EQ(cp932::FromUtf8("x\xFFy"), "x?y");        // invalid byte -> U+FFFD -> ?
    EXPECT_EQ(cp932::FromUtf8("\xE3\x81"), "?");        // truncated sequence
    EXPECT_EQ(cp932::FromUtf8("\xC0\xAF"), "??");       // overlong form
    EXPECT_EQ(cp932::FromUtf8("\xED\xA0\x80"), "???");  // encoded surrogate
    EXPECT_EQ(cp932::FromUtf8("😀.txt"), "?.txt");
    EXPECT_EQ(cp932::ToUtf8("\xF0\x40"), "\xEE\x80\x80");  // user-defined -> U+E000
}

// ASCII goes through FromUtf8 unconverted: the tables must agree that every
// one of its characters is its own byte.
TEST(Codepage932Test, AsciiIsItsOwnCodePage932) {
    std::string all;
    for (int c = 0; c < 0x80; ++c) {
        const std::u16string unit(1, static_cast<char16_t>(c));
        EXPECT_EQ(cp932::FromUtf16(unit), std::string(1, static_cast<char>(c))) << c;
        all += static_cast<char>(c);
    }
    EXPECT_EQ(cp932::FromUtf8(all), all);
    EXPECT_EQ(cp932::ToUtf8(all), all);
}

TEST(Codepage932Test, LeadAndTrailRules) {
    EXPECT_FALSE(cp932::IsLeadByte(0x80));
    EXPECT_TRUE(cp932::IsLeadByte(0x81));
    EXPECT_TRUE(cp932::IsLeadByte(0x9F));
    EXPECT_FALSE(cp932::IsLeadByte(0xA0));
    EXPECT_FALSE(cp932::IsLeadByte(0xDF));
    EXPECT_TRUE(cp932::IsLeadByte(0xE0));
    EXPECT_TRUE(cp932::IsLeadByte(0xFC));
    EXPECT_FALSE(cp932::IsLeadByte(0xFD));
    EXPECT_FALSE(cp932::IsTrailByte(0x3F));
    EXPECT_TRUE(cp932::IsTrailByte(0x40));
    EXPECT_FALSE(cp932::IsTrailByte(0x7F));
    EXPECT_TRUE(cp932::IsTrailByte(0xFC));
    EXPECT_FALSE(cp932::IsTrailByte(0xFD));
    EXPECT_EQ(cp932::CharWidthAt("\x82\xA0", 0), 2);
    EXPECT_EQ(cp932::CharWidthAt("\x82\xA0", 1), 1);
    EXPECT_EQ(cp932::CharWidthAt("\x82", 0), 1);
    EXPECT_EQ(cp932::CharWidthAt("\x82\x7F", 0), 1);
}

TEST(Codepage932Test, JisToShiftJisArithmetic) {
    const struct {
        unsigned jis, sjis;
    } cases[] = {
        {0x2121, 0x8140},
        {0x2122, 0x8141},
        {0x215F, 0x817E},
        {0x2160, 0x8180},
        {0x217E, 0x819E},
        {0x2221, 0x819F},
        {0x227E, 0x81FC},
        {0x2422, 0x82A0},
        {0x3021, 0x889F},
        {0x5D21, 0x9F40},
        {0x5E21, 0x9F9F},
        {0x5F21, 0xE040},
        {0x7426, 0xEAA4},
        {0x7E7E, 0xEFFC},
        // Outside the 94 x 94 square.
        {0x2020, 0},
        {0x2120, 0},
        {0x217F, 0},
        {0x7F21, 0},
        {0x0041, 0},
        {0xA1A1, 0},
        {0, 0},
        {0x12121, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cp932::JisToShiftJis(c.jis), c.sjis) << std::hex << c.jis;
    }
    // Every result is a legal double-byte character.
    for (unsigned hi = 0x21; hi <= 0x7E; ++hi) {
        for (unsigned lo = 0x21; lo <= 0x7E; ++lo) {
            const unsigned s = cp932::JisToShiftJis(hi * 256 + lo);
            ASSERT_TRUE(cp932::IsLegalPair(s >> 8, s & 0xFF)) << std::hex << hi * 256 + lo;
        }
    }
}

TEST(Codepage932Test, ToLowerLeavesDoubleByteCharactersAlone) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"ABC xyz 09", "abc xyz 09"},
        {"\x83\x41", "\x83\x41"},  // katakana a: trail byte is 'A'
        {"\x83\x5A"
         "Z",
         "\x83\x5A"
         "z"},               // trail 'Z', then a real Z
        {"A\x83", "a\x83"},  // lone lead byte at the end
        {"\xB1"
         "A",
         "\xB1"
         "a"},  // half-width katakana is single-byte
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        cp932::ToLowerInPlace(text);
        EXPECT_EQ(Hex(text), Hex(c.out));
    }
}

}  // namespace
}  // namespace pelmoraw
