/*
 * Converts one EUC-JP line to code page 932, the lead byte deciding how many input bytes a
 * character takes. A character that cannot be converted ends the output, and its bytes and the
 * rest go to the hidden log; JIS X 0212 characters instead become a space and the walk goes on.
 */
#include <string_view>

#include "engine/hidden_bytes.h"
#include "engine/text_convert.h"
#include "platform/codepage932.h"

namespace pelmoraw {

size_t ConvertEucJpLine(std::string_view raw, char* out, HiddenLog& hidden) {
    auto byteAt = [&](size_t i) {
        return i < raw.size() ? static_cast<unsigned char>(raw[i]) : static_cast<unsigned char>(0);
    };
    char* o = out;
    size_t i = 0;
    // The line ends here; the bytes from i on are not shown.
    auto cut = [&] {
        for (; i < raw.size(); ++i)
            hidden.NoteAtEnd(kHiddenUnmappable, kHiddenByte + static_cast<unsigned char>(raw[i]));
        return static_cast<size_t>(o - out);
    };
    while (i < raw.size()) {
        const unsigned char b = byteAt(i);
        if (b < 0x7F) {
            *o++ = static_cast<char>(b);
            i += 1;
        } else if (b >= 0xA0) {
            // Clearing the high bits gives the 7-bit JIS code: A4 A2 becomes 0x2422.
            const unsigned code =
                cp932::JisToShiftJis((b & 0x7Fu) * 256u + (byteAt(i + 1) & 0x7Fu));
            if (code == 0) return cut();  // no Shift-JIS form: the line is cut here
            *o++ = static_cast<char>(code >> 8);
            *o++ = static_cast<char>(code & 0xFF);
            i += 2;
        } else if (b == 0x8E) {
            if (i + 1 >= raw.size()) return cut();
            *o++ = raw[i + 1];  // half-width katakana
            i += 2;
        } else if (b == 0x8F) {
            // JIS X 0212: a full-width space.
            hidden.Note(kHiddenUnmappable, std::string_view(out, static_cast<size_t>(o - out)),
                        kHiddenJisX0212 + (byteAt(i + 1) & 0x7Fu) * 256u + (byteAt(i + 2) & 0x7Fu));
            *o++ = '\x81';
            *o++ = '\x40';
            // May step past the end: a lone 0x8F as last byte still writes two bytes, which takes
            // the spare byte in MaxEucJpLineSize.
            i += 3;
        } else {
            return cut();
        }
    }
    return static_cast<size_t>(o - out);
}

}  // namespace pelmoraw
