#include "platform/codepage932.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "platform/codepage932_tables.h"

namespace pelmoraw::cp932 {

namespace {

// The table's Unicode default character (katakana middle dot), for bytes
// without a mapping.
constexpr char16_t kUnicodeDefault = 0x30FB;
constexpr char32_t kReplacement = 0xFFFD;

// A unit whose code reads back as another code point of the same character
// (a JIS mapping's WAVE DASH, MINUS SIGN and the like).
bool IsSameCharacter(char16_t u) {
    return std::binary_search(std::begin(tables::kSameCharacter), std::end(tables::kSameCharacter),
                              static_cast<std::uint16_t>(u));
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Does not check cp: the caller must already have replaced lone surrogates. Example: U+30FB takes
// the three-byte branch and gives E3 83 BB.
void AppendUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Strict UTF-8 decoding: overlong forms, surrogates and values above
// U+10FFFF are invalid; each maximal invalid subpart becomes one U+FFFD.
std::u16string Utf8ToUtf16(std::string_view s) {
    std::u16string out;
    // Enough for any input, since a sequence never yields more units than it has bytes; four bytes
    // give two.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
            continue;
        }
        int need = 0;
        char32_t cp = 0;
        // Bounds of the first continuation byte only; later ones use 80-BF. E0 and F0 raise lo to
        // shut out overlong forms, ED lowers hi to shut out surrogates, and F4 lowers it to stop
        // at U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            cp = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            cp = b & 0x07;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            // Stray continuation bytes, C0 and C1 (which could only begin overlong forms) and
            // F5-FF are each replaced alone.
            out += static_cast<char16_t>(kReplacement);
            ++i;
            continue;
        }
        // On failure j stays on the byte that did not fit, so that byte is decoded afresh: E3 81
        // 41 gives U+FFFD and then "A". As j starts past i, the outer loop always advances.
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            if (j >= s.size()) {
                ok = false;
                break;
            }
            const unsigned char c = static_cast<unsigned char>(s[j]);
            const unsigned char min = k == 0 ? lo : 0x80;
            const unsigned char max = k == 0 ? hi : 0xBF;
            if (c < min || c > max) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out += static_cast<char16_t>(kReplacement);
            i = j;  // the bytes that looked valid so far form one invalid subpart
            continue;
        }
        if (cp >= 0x10000) {
            // Example: U+1F600 leaves 0xF600, whose upper bits 0x3D and lower ten bits 0x200 give
            // D83D DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i = j;
    }
    return out;
}

}  // namespace

size_t FitLength(std::string_view text, size_t limit) {
    // Text within the limit is returned whole without looking at its bytes. Past this line limit
    // is below text.size(), so text[pos] stays in range.
    if (text.size() <= limit) return text.size();
    size_t pos = 0;
    while (pos < limit) {
        const size_t w = IsLeadByte(static_cast<unsigned char>(text[pos])) ? 2 : 1;
        // Example: 82 A0 82 A2 with limit 3 stops at 2, because the second character would end at
        // 4.
        if (pos + w > limit) break;
        pos += w;
    }
    return pos;
}

void ToLowerInPlace(std::string& text) {
    for (size_t i = 0; i < text.size();) {
        // Without the skip, the pair 83 41 would become 83 61, a different character, as its trail
        // byte equals "A".
        if (CharWidthAt(text, i) == 2) {
            i += 2;
            continue;
        }
        text[i] = ToLowerByte(text[i]);
        ++i;
    }
}

// The C runtime's arithmetic: rows are paired onto one lead byte, odd rows
// taking the trail bytes 0x40-0x9E (skipping 0x7F), even rows 0x9F-0xFC.
unsigned JisToShiftJis(unsigned jis) {
    if (jis > 0xFFFF) return 0;
    unsigned hi = jis >> 8;
    unsigned lo = jis & 0xFF;
    if (hi < 0x21 || hi > 0x7E || lo < 0x21 || lo > 0x7E) return 0;
    // Example: 0x2121 is in an odd row and gives 0x8140; 0x2221, in the even row after it, shares
    // the lead byte and gives 0x819F. Adding 0x20 from cell 0x60 on is what steps over 0x7F.
    if (hi & 1) {
        lo += lo <= 0x5F ? 0x1F : 0x20;
    } else {
        lo += 0x7E;
    }
    hi = ((hi - 0x21) >> 1) + 0x81;
    // Lead bytes resume at 0xE0 after 0x9F, leaving out the single-byte range between: row 0x5F
    // computes 0xA0 and becomes 0xE0.
    if (hi > 0x9F) hi += 0x40;
    return (hi << 8) | lo;
}

size_t ConvertFromUtf16(std::u16string_view units, char* out, bool& inexact) {
    char* p = out;
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u < 0x80) {  // ASCII is its own code
            *p++ = static_cast<char>(u);
            continue;
        }
        if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
            // A valid pair is one character outside the code page: one default
            // char for the pair, as for a lone surrogate.
            if (IsHighSurrogate(u) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) ++i;
            *p++ = kDefaultChar;
            inexact = true;
            continue;
        }
        const std::uint16_t code = tables::kFromUnicode[u];
        if (code == 0) {
            *p++ = kDefaultChar;
            inexact = true;
        } else if (code < 0x100) {
            *p++ = static_cast<char>(code);
            // A best-fit row maps to a code that reads back as another character.
            if (tables::kSingleByte[code] != u) inexact = true;
        } else {
            const unsigned char lead = static_cast<unsigned char>(code >> 8);
            const unsigned char trail = static_cast<unsigned char>(code & 0xFF);
            *p++ = static_cast<char>(lead);
            *p++ = static_cast<char>(trail);
            if (tables::kDoubleByte[tables::LeadIndex(lead)][trail - tables::kTrailFirst] != u &&
                !IsSameCharacter(u))
                inexact = true;
        }
    }
    return static_cast<size_t>(p - out);
}

void AppendFromUtf16(std::u16string_view units, std::string& out) {
    // At most two bytes per unit: write into place, then trim.
    const size_t start = out.size();
    out.resize(start + units.size() * 2);
    bool inexact = false;
    // The pointer is taken after the first resize, which may move the buffer.
    out.resize(start + ConvertFromUtf16(units, out.data() + start, inexact));
}

std::string FromUtf16(std::u16string_view units) {
    std::string out;
    AppendFromUtf16(units, out);
    return out;
}

std::u16string ToUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        const int lead = tables::LeadIndex(b);
        if (lead < 0) {
            // An entry of 0 means no mapping, except for byte 0 itself.
            const char16_t u = tables::kSingleByte[b];
            out += (u == 0 && b != 0) ? kUnicodeDefault : u;
            continue;
        }
        if (i + 1 >= bytes.size()) {
            out += kUnicodeDefault;  // a lead byte cut off at the end
            continue;
        }
        const unsigned char t = static_cast<unsigned char>(bytes[i + 1]);
        if (!IsTrailByte(t)) {
            // The lead byte stands alone; the next byte is read on its own.
            out += kUnicodeDefault;
            continue;
        }
        // The trail check keeps the column within 0 to 188. An unmapped pair still consumes both
        // bytes and gives one default character.
        const char16_t u = tables::kDoubleByte[lead][t - tables::kTrailFirst];
        out += u == 0 ? kUnicodeDefault : u;
        ++i;
    }
    return out;
}

std::string FromUtf8(std::string_view utf8) {
    // ASCII is the same bytes in both (the tables map U+0000 to U+007F onto
    // themselves): most names and texts need no conversion.
    if (std::all_of(utf8.begin(), utf8.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(utf8);
    return FromUtf16(Utf8ToUtf16(utf8));
}

std::string ToUtf8(std::string_view bytes) {
    const std::u16string units = ToUtf16(bytes);
    std::string out;
    // Three bytes per unit is the most needed; a surrogate pair takes four for its two units.
    out.reserve(units.size() * 3);
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(units[i]) || IsLowSurrogate(units[i])) {
            cp = kReplacement;
        }
        AppendUtf8(cp, out);
    }
    return out;
}

}  // namespace pelmoraw::cp932
