// Code page 932 services: the single home for lead/trail byte rules, the
// JIS X 0208 arithmetic, single-byte case folding and the conversions between
// UTF-16 / UTF-8 and code page 932 bytes. Tables are generated from the
// published best-fit table (tools/gen_cp932.py), so conversions match the
// system conversion with no flags, best-fit rows included.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelmoraw::cp932 {

// The byte a character without a code page 932 form becomes.
inline constexpr char kDefaultChar = '?';

[[nodiscard]] constexpr bool IsLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
[[nodiscard]] constexpr bool IsTrailByte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}
// True when the two bytes form a legal double-byte character.
[[nodiscard]] constexpr bool IsLegalPair(unsigned char lead, unsigned char trail) {
    return IsLeadByte(lead) && IsTrailByte(trail);
}
// Width in bytes of the character at text[pos]: 2 when text[pos] and
// text[pos + 1] form a legal double-byte character, else 1.
[[nodiscard]] inline int CharWidthAt(std::string_view text, size_t pos) {
    return pos + 1 < text.size() && IsLegalPair(static_cast<unsigned char>(text[pos]),
                                                static_cast<unsigned char>(text[pos + 1]))
               ? 2
               : 1;
}

// Length of the longest start of text, at most limit bytes, that a cut
// leaves whole. The walk goes by lead bytes alone: a lead byte starts a
// character of two bytes whatever follows it, so a cut never ends on a lead
// byte (which would pair with whatever is written after the cut). Elsewhere
// this gives the same boundaries as CharWidthAt: a byte that is no legal
// trail byte is never a lead byte either.
[[nodiscard]] size_t FitLength(std::string_view text, size_t limit);

// Single-byte lower-casing: A-Z become a-z, everything else is left alone;
// double-byte characters are skipped whole so their trail bytes stay intact.
void ToLowerInPlace(std::string& text);
[[nodiscard]] constexpr char ToLowerByte(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// JIS X 0208 code (row byte * 256 + cell byte) to its Shift-JIS code; 0 for
// codes outside the table.
[[nodiscard]] unsigned JisToShiftJis(unsigned jis);

// Single-byte alphanumeric of code page 932: ASCII letters and digits and the
// half-width katakana 0xA6 to 0xDF.
[[nodiscard]] constexpr bool IsSingleByteAlnum(unsigned char b) {
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
           (b >= 0xA6 && b <= 0xDF);
}

// UTF-16 units to code page 932 bytes, as the system conversion with no
// flags does it (best fit, unmapped characters and lone surrogates become
// kDefaultChar), and the JIS mapping's own code points of JIS X 0208
// characters (WAVE DASH, DOUBLE VERTICAL LINE, MINUS SIGN, EM DASH) to the
// codes of those characters, as text converted from EUC-JP or ISO-2022-JP
// holds them. Appends to out.
void AppendFromUtf16(std::u16string_view units, std::string& out);
// The same into out, which has room for 2 * units.size() bytes; returns the
// bytes written. inexact is set when a character has no exact code page 932
// form (it became kDefaultChar or a best-fit look-alike); a JIS code point of
// a code page 932 character is exact.
size_t ConvertFromUtf16(std::u16string_view units, char* out, bool& inexact);
[[nodiscard]] std::string FromUtf16(std::u16string_view units);

// Code page 932 bytes to UTF-16 (MBTABLE / DBCSTABLE). Bytes without a
// mapping become U+30FB (the table's Unicode default character); a lead byte
// at the end of the text stands alone.
[[nodiscard]] std::u16string ToUtf16(std::string_view bytes);

// Convenience conversions through UTF-16 for the edges of the program
// (terminal output, file system names, literals written in UTF-8 source).
// Invalid UTF-8 sequences become U+FFFD before conversion.
[[nodiscard]] std::string FromUtf8(std::string_view utf8);
[[nodiscard]] std::string ToUtf8(std::string_view bytes);

}  // namespace pelmoraw::cp932
