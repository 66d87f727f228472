/*
 * Turns one EUC-JP line into Shift-JIS bytes in the caller's buffer, character by character, and
 * returns the byte count. A byte sequence it cannot convert ends the line early, keeping what was
 * already written and setting a flag in hidden.
 */
#include <string_view>

#include "engine/side_load.h"
#include "engine/text_convert.h"
#include "platform/codepage932.h"

namespace pelmoraw {

size_t ConvertEucJpLine(std::string_view raw, char* out, HiddenBytes& hidden) {
    auto byteAt = [&](size_t i) {
        return i < raw.size() ? static_cast<unsigned char>(raw[i]) : static_cast<unsigned char>(0);
    };
    char* o = out;
    auto cut = [&] {
        hidden |= kHiddenUnmappable;
        return static_cast<size_t>(o - out);
    };
    for (size_t i = 0; i < raw.size();) {
        const unsigned char b = byteAt(i);
        if (b < 0x7F) {
            *o++ = static_cast<char>(b);
            i += 1;
        } else if (b >= 0xA0) {
            // Clearing the top bit of both bytes gives the JIS code: A4 A2 becomes 0x2422. A
            // missing second byte counts as zero.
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
            *o++ = '\x81';
            *o++ = '\x40';
            hidden |= kHiddenUnmappable;
            // This may step past the end, which stops the loop. A final lone 8F still writes two
            // bytes, so out can need raw.size() + 1.
            i += 3;
        } else {
            return cut();
        }
    }
    return static_cast<size_t>(o - out);
}

}  // namespace pelmoraw
